#pragma once
// The main window: two channel lists side by side, the source on the left
// and the destination on the right, with the menus, the button band and the
// commands that work on them.

#include "app/EditHistory.h"
#include "app/PaneTitle.h"
#include "app/RecentLists.h"
#include "app/RecoveryCopy.h"
#include "app/TextWithAddition.h"
#include "app/UserDialogs.h"
#include "channels/ProgramTexts.h"
#include "tree/ChannelListFile.h"
#include "tree/ChannelTree.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>

class ChannelTreeView;
class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QToolBar;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    // `listToOpen`, when not empty, is loaded into the source list.
    explicit TfrmMain(const QString &listToOpen = QString(), TUserDialogs dialogs = TUserDialogs::Standard(),
                      QWidget *parent = nullptr);
    ~TfrmMain() override;

    ChannelTree &sourceTree() { return m_source; }
    ChannelTree &destinationTree() { return m_destination; }
    const QString &destinationFileName() const { return m_destinationFileName; }
    const QString &settingsFilePath() const { return m_settingsFilePath; }

    bool IsDestinationActive() const;
    enum class TPane { Source, Destination };
    void SetActivePane(TPane pane);

    // Every named component, each with its tag, in creation order. The
    // window's own texts are read and written through these names.
    const QList<QObject *> &components() const { return m_components; }

    // Runs every update handler; the window does so whenever it goes idle.
    void runUpdateHandlers();

    // The commands.
    QAction *acNew = nullptr, *acOpen = nullptr, *acCloseSource = nullptr, *acOpenDest = nullptr, *acSaveDest = nullptr,
            *acSaveAs = nullptr, *acNewGroup = nullptr, *acRename = nullptr, *acDelete = nullptr,
            *acSaveSelected = nullptr, *acExpand = nullptr, *acCollapse = nullptr, *acMove = nullptr, *acCut = nullptr,
            *acPaste = nullptr, *acSort = nullptr, *acsearch = nullptr, *acFindDuplicates = nullptr, *acView = nullptr,
            *acUndo = nullptr, *acRedo = nullptr;

    // The controls.
    QToolBar *ToolBar1 = nullptr, *tbMain = nullptr;
    QMenuBar *MainMenu = nullptr;
    QMenu *MenuChannnelList = nullptr, *MenuEntry = nullptr, *Help1 = nullptr, *mnuLanguage = nullptr,
          *PopupMenu1 = nullptr, *mnuRecent = nullptr;
    QWidget *pnlLeft = nullptr, *pnlRight = nullptr, *Panel1 = nullptr;
    TPaneTitle *lblLeft = nullptr, *lblRight = nullptr;
    QLineEdit *Edit1 = nullptr;
    QSplitter *spltPanel = nullptr;
    ChannelTreeView *treeSource = nullptr, *treeDest = nullptr;

    // Command handlers.
    void acNewExecute();
    void acOpenExecute();
    void acCloseSourceExecute();
    void acOpenDestExecute();
    void acSaveDestExecute();
    void acSaveAsExecute();
    void acSaveSelectedExecute();
    void acExpandExecute();
    void acCollapseExecute();
    void acMoveExecute();
    void acSortExecute();
    void acsearchExecute();
    // Marks the channels of the active pane that have an equal channel in
    // their list and selects the first; used again, selects the next.
    void acFindDuplicatesExecute();
    void Edit1Change();
    void acCutExecute();
    void acPasteExecute();
    void acNewGroupExecute();
    void acRenameExecute();
    void acDeleteExecute();
    void acCloseSourceUpdate();
    void acSaveDestUpdate();
    void acSaveAsUpdate();
    void acSaveSelectedUpdate();
    void acMoveUpdate();
    void acSortUpdate();
    void EditCut1Update();
    void acPasteUpdate();
    void acNewGroupUpdate();
    void acRenameUpdate();
    void acDeleteUpdate();
    void acUndoExecute();
    void acRedoExecute();
    void acUndoUpdate();
    void acRedoUpdate();

    TEditHistory &history() { return m_history; }
    // See TEditHistory::isDestinationModified.
    bool isDestinationModified() const { return m_history.isDestinationModified(); }

    TRecoveryCopy &recoveryCopy() { return m_recovery; }
    // Offers each copy of unsaved changes that an editor left behind, to
    // restore into the destination list, discard or keep for later.
    void offerRecoveryCopies();

    const TRecentLists &recentLists() const { return m_recent; }
    // Opens a list of File > Recent lists in the pane it was in; a list no
    // longer there is taken off, with a message.
    void openRecentList(const TRecentList &list);
    // The counts the status bar shows.
    QString statusText() const;

    // A file dropped on the window: the first local file goes to the source list.
    void loadDroppedFiles(const QList<QUrl> &urls);

    // Runs on the worker thread at the start of each load and save, before
    // the file is touched: tests hold the work there.
    void setWorkerGate(std::function<void()> gate);

    // Languages.
    void BuildLanguageMenu();
    void LanguageItemClick(QAction *item);
    // Applies the language file at `path`; `exists` tells whether the caller
    // found it. A missing file is written with the texts in force.
    void ApplyLanguageFile(const QString &path, bool exists);

protected:
    void showEvent(QShowEvent *event) override;
    // Asks before unsaved changes of the destination list are lost.
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Gives a component its name and tag and adds it to the inventory.
    template <typename T>
    T *named(T *component, const char *name, int tag);
    void createActions();
    // The commands come last in the inventory.
    void nameCommands();
    void createMenus();
    void createToolBars();
    void createPanes();
    void FormShow();
    void scheduleUpdate();

    // Loads and saves read and write their files on a worker thread
    // (RunInBackground): the window goes on painting and shows their progress
    // when they last, and no input reaches it, so that no list changes
    // meanwhile.
    void runInBackground(const QString &label, const std::function<void()> &work, const TWorkProgress &progress);
    // Loads a list and shows the message of a rejected binary file.
    TLoadOutcome loadList(const QString &path, ChannelTree &tree);
    // Whether the user lets a save to `name` write the names it would not
    // write as shown; true when there are none.
    bool mayChangeNames(const QString &name, TSaveNodes nodes);
    // Writes the destination list, all of it or its selection.
    void saveDestinationList(const QString &name, TSaveNodes nodes);
    QString askListToOpen(TProgramText pane);
    QString AskSaveFileName();
    // Save and Save As: writes the whole list, which takes the name; false
    // when the user keeps it unwritten for the names it would change.
    bool SaveDestination(const QString &name);
    QString dialogTitle(TProgramText pane) const;
    // The stored language, read from the settings file; "English" when none
    // is stored or the stored name is not a plain file name.
    QString storedLanguage() const;
    ChannelTree &activeTree() { return IsDestinationActive() ? m_destination : m_source; }
    const ChannelTree &activeTree() const { return IsDestinationActive() ? m_destination : m_source; }
    ChannelTree &otherTree() { return IsDestinationActive() ? m_source : m_destination; }
    ChannelTreeView *activeView() const { return IsDestinationActive() ? treeDest : treeSource; }
    // Drops the marks of the pending cut.
    void endCut();
    // Runs a command; a file error ends it and is shown in an error box.
    // False when it did.
    bool run(const std::function<void()> &command);
    // Runs an edit of the lists, which becomes a step of the history named
    // after the command.
    void edit(const QAction *command, const std::function<void()> &change);
    // Asks whether to save the destination list's unsaved changes before
    // they are lost; false when the user keeps them (Cancel, or a save
    // that did not write the list).
    bool mayDropDestinationChanges();
    // Save As; true when the list was written.
    bool saveAs();
    // The title: the caption alone, or with the destination file while it
    // holds unsaved changes.
    void showTitle();
    // The destination pane's title: its name, with the list's file when it has one.
    void showDestinationTitle();
    // Loads a copy left behind into the destination list, as its unsaved
    // changes; false when it could not be read.
    bool restoreCopy(const TLeftOverCopy &copy);
    void openSource(const QString &path);
    void openDestination(const QString &path);
    // A list opened or saved goes to the front of the recent lists.
    void rememberList(const QString &path, bool destination);
    void storeRecentLists();
    void showRecentLists();
    // Where the file dialogs start: the folder of the list opened or saved
    // last, else the configuration folder.
    QString dialogFolder() const;
    // Enables Undo or Redo and names the step it takes in its caption.
    static void showHistoryCommand(QAction *command, TTextWithAddition &caption, bool can, const QString &step);
    // Shows the search, sort and cut of the lists again once Undo or Redo
    // has changed them.
    void showListsAfterHistoryStep();
    // Hides the nodes of the source list that the search text does not find.
    void applySearch();

    ChannelTree m_source;
    ChannelTree m_destination;
    TEditHistory m_history{m_source, m_destination};
    TUserDialogs m_dialogs;
    TSaveFileRequest m_saveRequest;
    QString m_destinationFileName;
    TRecentLists m_recent;
    QLabel *m_counts = nullptr;
    TRecoveryCopy m_recovery{m_destination, TRecoveryCopy::DefaultFolder(), [this] { return m_destinationFileName; }};
    QString m_settingsFilePath;
    bool m_shown = false;
    bool m_activePaneShown = false;
    bool m_updating = false;
    QTimer m_updateTimer;
    QByteArray m_cutMark; // tells the clipboard data of our last cut
    bool m_sortByName = false;
    QList<QObject *> m_components;
    std::function<void()> m_workerGate;
    // Texts a language file sets, shown with an addition: the command an
    // undo or redo takes, the file in the title.
    TTextWithAddition m_undoCaption, m_redoCaption, m_titleCaption;
};
