/*
 * Runs the main window of a two-pane list editor. The left pane shows a source list; the right
 * pane shows a destination list that is edited, saved and covered by a recovery copy. Each command
 * is a row of kCommands. createActions turns each row into a QAction whose trigger runs the row's
 * handler through run(), which shows file errors and schedules an update. The update handlers set
 * enabling, captions and checks all at once in runUpdateHandlers. A zero-interval single-shot
 * timer runs that pass, and model signals, undo stack changes, focus changes and every key or
 * click restart it. Edits go through m_history, so Undo can take them back.
 */
#include "app/UMain.h"

#include "app/AppIcons.h"
#include "app/BackgroundWork.h"
#include "app/ChannelTreeView.h"
#include "app/LanguageFiles.h"
#include "app/NodeClipboard.h"
#include "app/PaneTitle.h"
#include "app/UAbout.h"
#include "app/UConfigDir.h"
#include "app/UTranslate.h"
#include "channels/CodePages.h"
#include "channels/FileError.h"
#include "channels/IniFile.h"
#include "channels/RegularFile.h"
#include "tree/ChangedNames.h"
#include "tree/ChannelListFile.h"
#include "tree/DuplicateChannels.h"
#include "tree/EditRules.h"
#include "tree/MoveNodes.h"
#include "tree/SearchFilter.h"
#include "tree/SortList.h"
#include "tree/TreeBuilder.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

namespace {

// The translator leaves components of tag 1 to 99 alone and handles tag 0.
void SetTag(QObject *object, int tag)
{
    // The tag is stored as the dynamic property "tag", where both the translator and
    // IsDestinationActive read it.
    object->setProperty("tag", tag);
}

// A command: its action, texts, keys and icon (-1 for none), the handler
// that runs it and the one that enables, captions or ticks it (none: always
// enabled). Adding a command is one row of the table below.
struct TCommand {
    // A pointer to member, so that each row names the window field that receives its action.
    QAction *TfrmMain::*action;
    const char *name;
    const char *caption;
    QList<QKeySequence> shortcuts;
    const char *hint;
    // An index that ActionIcon turns into the icon.
    int icon;
    void (TfrmMain::*execute)();
    // A null update handler leaves the command as the update pass finds it.
    void (TfrmMain::*update)();
    bool checkable;
};

QKeySequence Ctrl(Qt::Key key)
{
    // Joins the Ctrl modifier and the key into a single key combination.
    return QKeySequence(Qt::CTRL | key);
}

using F = TfrmMain;

// In the order of the inventory of components, which language files follow.
// clang-format off
const TCommand kCommands[] = {
    {&F::acNew, "acNew", "&New", {Ctrl(Qt::Key_N)}, "New Channellist", 0, &F::acNewExecute, nullptr, false},
    {&F::acOpen, "acOpen", "&Open Sourcelist", {Ctrl(Qt::Key_U), Ctrl(Qt::Key_F3)}, "Open Channellist", 1, &F::acOpenExecute, nullptr, false},
    {&F::acCloseSource, "acCloseSource", "C&lose Sourcelist", {Ctrl(Qt::Key_B)}, "Close Sourcelist", -1, &F::acCloseSourceExecute, &F::acCloseSourceUpdate, false},
    {&F::acOpenDest, "acOpenDest", "Open &Destinationlist", {Ctrl(Qt::Key_O), Ctrl(Qt::Key_F2)}, "Open Destinationlist", 1, &F::acOpenDestExecute, nullptr, false},
    {&F::acSaveDest, "acSaveDest", "&Save Destinationlist", {Ctrl(Qt::Key_S)}, "Save Destinationlist", 2, &F::acSaveDestExecute, &F::acSaveDestUpdate, false},
    {&F::acSaveAs, "acSaveAs", "Save Destinationlist as...", {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, "Save Channellist as", 2, &F::acSaveAsExecute, &F::acSaveAsUpdate, false},
    {&F::acNewGroup, "acNewGroup", "New Group", {QKeySequence(Qt::Key_Insert)}, "New Group", 3, &F::acNewGroupExecute, &F::acNewGroupUpdate, false},
    {&F::acRename, "acRename", "&Rename", {QKeySequence(Qt::Key_F2)}, "Rename Entry", 4, &F::acRenameExecute, &F::acRenameUpdate, false},
    {&F::acDelete, "acDelete", "&Delete", {QKeySequence(Qt::Key_Delete)}, "Remove Entry", 9, &F::acDeleteExecute, &F::acDeleteUpdate, false},
    {&F::acSaveSelected, "acSaveSelected", "Save Selected", {QKeySequence(Qt::Key_F9)}, "", -1, &F::acSaveSelectedExecute, &F::acSaveSelectedUpdate, false},
    {&F::acExpand, "acExpand", "Expand Tree", {QKeySequence(Qt::Key_F4)}, "", 6, &F::acExpandExecute, nullptr, false},
    {&F::acCollapse, "acCollapse", "Collapse Tree", {QKeySequence(Qt::Key_F3)}, "", 7, &F::acCollapseExecute, nullptr, false},
    {&F::acMove, "acMove", "&Move", {QKeySequence(Qt::Key_F5)}, "", -1, &F::acMoveExecute, &F::acMoveUpdate, false},
    {&F::acCut, "acCut", "Cut", {Ctrl(Qt::Key_X)}, "", 10, &F::acCutExecute, &F::EditCut1Update, false},
    {&F::acPaste, "acPaste", "Paste", {Ctrl(Qt::Key_V)}, "", 11, &F::acPasteExecute, &F::acPasteUpdate, false},
    {&F::acSort, "acSort", "Sort", {QKeySequence(Qt::Key_F6)}, "", -1, &F::acSortExecute, &F::acSortUpdate, true},
    {&F::acsearch, "acsearch", "Search", {Ctrl(Qt::Key_F)}, "", 12, &F::acsearchExecute, nullptr, true},
    {&F::acFindDuplicates, "acFindDuplicates", "Find Duplicates", {Ctrl(Qt::Key_D)}, "Find duplicate channels", -1, &F::acFindDuplicatesExecute, nullptr, false},
    {&F::acView, "acView", "View", {}, "", -1, nullptr, nullptr, false},
    {&F::acUndo, "acUndo", "Undo", {Ctrl(Qt::Key_Z)}, "Undo", 13, &F::acUndoExecute, &F::acUndoUpdate, false},
    {&F::acRedo, "acRedo", "Redo", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Ctrl(Qt::Key_Y)}, "Redo", 14, &F::acRedoExecute, &F::acRedoUpdate, false},
};
// clang-format on

// The controls of a pane, top to bottom, the last one taking the rest.
void StackInPane(QWidget *pane, std::initializer_list<QWidget *> controls)
{
    // The layout belongs to the pane. Zero margins and spacing let the title, search strip and
    // tree touch each other.
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *control : controls)
        layout->addWidget(control);
}

QString TitleWithPath(TProgramText title, const QString &path)
{
    // Gives the pane's current name, a colon and the path: this is the pane title text and the
    // progress label.
    return ProgramText(title) + QStringLiteral(": ") + path;
}

} // namespace

TfrmMain::TfrmMain(const QString &listToOpen, TUserDialogs dialogs, QWidget *parent)
    : QMainWindow(parent), m_dialogs(std::move(dialogs))
{
    setObjectName(QStringLiteral("frmMain"));
    SetTag(this, 0);
    setWindowTitle(QStringLiteral("Quillane"));
    setWindowIcon(ProgramIcon());
    // The initial size, before the first show centres the window on its screen.
    resize(632, 471);
    setAcceptDrops(true);

    // The steps depend on each other in this order: the commands come first,
    // since the panes, button bands and menus show them; the pop-up menu the
    // panes open comes with the menus; the commands join the inventory of
    // named components last, after the panes, button bands and menus, in the
    // order language files list them.
    createActions();
    createPanes();
    createToolBars();
    createMenus();
    nameCommands();

    // Many signals can arrive in one turn of the event loop. Each of them restarts the same
    // zero-interval single-shot timer, so the update pass runs once after all of them.
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(0);
    connect(&m_updateTimer, &QTimer::timeout, this, &TfrmMain::runUpdateHandlers);
    // A change of undo index or clean state changes the Undo and Redo captions and the modified
    // title.
    connect(&m_history.stack(), &QUndoStack::indexChanged, this, &TfrmMain::scheduleUpdate);
    connect(&m_history.stack(), &QUndoStack::cleanChanged, this, &TfrmMain::scheduleUpdate);
    for (ChannelTree *tree : {&m_source, &m_destination}) {
        // Duplicates are drawn on a background of their own, in text that reads on it.
        tree->setDuplicateLook(Qt::BackgroundRole, QBrush(QColor(255, 214, 138)));
        tree->setDuplicateLook(Qt::ForegroundRole, QBrush(Qt::black));
        // Any change to either model, to its selection or to its cut marks can change which
        // commands are enabled and what the status bar counts.
        connect(tree, &QAbstractItemModel::dataChanged, this, &TfrmMain::scheduleUpdate);
        connect(tree, &QAbstractItemModel::rowsInserted, this, &TfrmMain::scheduleUpdate);
        connect(tree, &QAbstractItemModel::rowsRemoved, this, &TfrmMain::scheduleUpdate);
        connect(tree, &QAbstractItemModel::modelReset, this, &TfrmMain::scheduleUpdate);
        connect(tree, &ChannelTree::nodeSelectionChanged, this, &TfrmMain::scheduleUpdate);
        connect(tree, &ChannelTree::selectionReset, this, &TfrmMain::scheduleUpdate);
        connect(tree, &QAbstractItemModel::layoutChanged, this, &TfrmMain::scheduleUpdate);
        connect(tree, &ChannelTree::cutMarksChanged, this, &TfrmMain::scheduleUpdate);
    }
    // A cut ends when its last marked node has gone (pasted, or the source
    // list emptied) or when another program puts something on the clipboard.
    connect(&m_source, &ChannelTree::cutMarksChanged, this, [this] {
        // When the last marked node has gone, the source view stops showing a pending cut.
        if (m_source.cutMarkCount() == 0)
            treeSource->setCutPending(false);
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // HoldsCut checks whether the clipboard still carries this window's m_cutMark. Any other
        // content ends the cut.
        if (treeSource->isCutPending() && !HoldsCut(QGuiApplication::clipboard()->mimeData(), m_cutMark))
            endCut();
        scheduleUpdate();
    });
    // A failed recovery copy must not interrupt the work it guards.
    connect(&m_recovery, &TRecoveryCopy::writeFailed, this,
            [this](const QString &message) { statusBar()->showMessage(message); });
    qApp->installEventFilter(this); // keys and clicks restart the idle timer
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Focus moving into a pane's widgets makes that pane active. Focus moving anywhere else
        // leaves the active pane as it is.
        if (now && pnlLeft->isAncestorOf(now))
            SetActivePane(TPane::Source);
        else if (now && pnlRight->isAncestorOf(now))
            SetActivePane(TPane::Destination);
        scheduleUpdate();
    });

    const QFileInfo program(QCoreApplication::applicationFilePath());
    // The settings file takes the executable's base name with ".ini": a program "/opt/x/editor"
    // gives "editor.ini", placed by SettingsFilePath.
    m_settingsFilePath = SettingsFilePath(program.completeBaseName() + QStringLiteral(".ini"));
    // When reading throws, run() shows the error and the record stays empty, as it was
    // constructed.
    run([this] { m_recent.read(TIniFile(m_settingsFilePath)); });
    showRecentLists();
    // The update pass writes to this label. run() has only started the timer, so the pass does not
    // run before the event loop turns, and by then the label exists.
    m_counts = new QLabel(statusBar());
    statusBar()->addWidget(m_counts);
    // A list named on the command line that is not there is said so, as a
    // list the viewer cannot read is.
    if (!listToOpen.isEmpty())
        run([&] {
            const TLoadOutcome outcome = loadList(listToOpen, m_source);
            if (outcome == TLoadOutcome::Missing)
                throw SystemFileError(listToOpen, ENOENT);
            if (outcome == TLoadOutcome::Loaded)
                rememberList(listToOpen, false);
        });
    run([this] { BuildLanguageMenu(); });
    // The destination pane starts as the active one; the first show switches to the source pane.
    SetActivePane(TPane::Destination);
}

TfrmMain::~TfrmMain()
{
    // Focus moves while the widgets go: this window must no longer hear of
    // it, and a rename still open would store its text in a list half gone.
    QObject::disconnect(qApp, nullptr, this, nullptr);
    QObject::disconnect(&m_history.stack(), nullptr, this, nullptr); // it goes after the timer
    qApp->removeEventFilter(this);
    // Closes an open rename editor before the lists go.
    treeDest->cancelEditing();
}

template <typename T>
T *TfrmMain::named(T *component, const char *name, int tag)
{
    // Registers the component in m_components in the order of the calls. The translator goes
    // through that order, so the call order in the constructor matters.
    component->setObjectName(QLatin1String(name));
    SetTag(component, tag);
    m_components.append(component);
    return component;
}

void TfrmMain::createActions()
{
    for (const TCommand &command : kCommands) {
        // The caption, hint and name are ASCII literals from the table, so Latin-1 reads them
        // unchanged.
        auto *action = new QAction(QString::fromLatin1(command.caption), this);
        action->setObjectName(QLatin1String(command.name));
        action->setShortcuts(command.shortcuts);
        // The shortcut works wherever the focus is inside this window.
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(QString::fromLatin1(command.hint));
        action->setStatusTip(QString::fromLatin1(command.hint));
        action->setIcon(ActionIcon(command.icon));
        action->setCheckable(command.checkable);
        // Adding the action to the window makes its shortcut work even when no menu or button
        // shows it. nameCommands later reads the actions in this order.
        addAction(action);
        // Stores the action in the window field that the row names, such as acNew.
        this->*command.action = action;
        // Every command runs through the guard that shows a file error.
        if (command.execute)
            connect(action, &QAction::triggered, this,
                    [this, execute = command.execute] { run([this, execute] { (this->*execute)(); }); });
    }
}

void TfrmMain::nameCommands()
{
    // actions() gives back the actions in the order createActions added them, which is table
    // order. Each one is registered with tag 0, so the translator handles it.
    for (QAction *command : actions()) {
        SetTag(command, 0);
        m_components.append(command);
    }
}

void TfrmMain::createPanes()
{
    spltPanel = new QSplitter(Qt::Horizontal, this);
    pnlLeft = named(new QWidget(spltPanel), "pnlLeft", 0);
    lblLeft = named(new TPaneTitle(pnlLeft), "lblLeft", 1);
    lblLeft->setText(ProgramText(TProgramText::SourceList));
    // Panel1 holds the search field. It sits between the pane title and the source tree.
    Panel1 = named(new QWidget(pnlLeft), "Panel1", 1);
    Edit1 = named(new QLineEdit(Panel1), "Edit1", 1);
    auto *search = new QHBoxLayout(Panel1);
    search->setContentsMargins(2, 2, 2, 2);
    search->addWidget(Edit1);
    // The search strip stays hidden until the Search command is checked.
    Panel1->hide();
    // Esc in the search strip closes it, as the Search command does.
    auto *closeSearch =
        new QShortcut(QKeySequence(Qt::Key_Escape), Panel1, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(closeSearch, &QShortcut::activated, this, [this] {
        // Triggering the checked Search action unchecks it and runs acsearchExecute, which hides
        // the strip and clears the field.
        if (acsearch->isChecked())
            acsearch->trigger();
    });
    // Every keystroke applies the search again through run(), so a file error is shown there too.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { run([this] { Edit1Change(); }); });
    treeSource = named(new ChannelTreeView(&m_source, pnlLeft), "treeSource", 1);
    StackInPane(pnlLeft, {lblLeft, Panel1, treeSource});

    named(spltPanel, "spltPanel", 0);
    spltPanel->setOpaqueResize(true);
    spltPanel->setChildrenCollapsible(false);
    spltPanel->setHandleWidth(5);

    pnlRight = named(new QWidget(spltPanel), "pnlRight", 0);
    lblRight = named(new TPaneTitle(pnlRight), "lblRight", 1);
    lblRight->setText(ProgramText(TProgramText::DestinationList));
    treeDest = named(new ChannelTreeView(&m_destination, pnlRight), "treeDest", 1);
    // A right click selects the node under the pointer before the pop-up menu opens.
    treeDest->setRightClickSelects(true);
    treeDest->setEditable(true);
    StackInPane(pnlRight, {lblRight, treeDest});

    for (ChannelTreeView *view : {treeSource, treeDest}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &at) { PopupMenu1->popup(view->viewport()->mapToGlobal(at)); });
        view->setMinimumWidth(150);
    }
    for (ChannelTreeView *view : {treeSource, treeDest}) {
        view->setEditRunner([this](TViewEdit edit, const std::function<void()> &change) {
            // Edits that start in a view go into the history under a command's caption: a rename
            // under Rename, every other edit under Move.
            this->edit(edit == TViewEdit::Rename ? acRename : acMove, change);
        });
    }
    connect(treeSource, &ChannelTreeView::mousePressed, this, [this] { SetActivePane(TPane::Source); });
    connect(treeDest, &ChannelTreeView::mousePressed, this, [this] { SetActivePane(TPane::Destination); });
    // Initial widths of the source and destination panes.
    spltPanel->setSizes({323, 304});
    setCentralWidget(spltPanel);
}

void TfrmMain::createToolBars()
{
    tbMain = named(new QToolBar(QStringLiteral("tbMain"), this), "tbMain", 1);
    tbMain->setIconSize(QSize(16, 16));
    // Helper for a toolbar button: the button widget created for the action is registered under
    // the button's own name and tag.
    auto button = [this](QAction *action, const char *name, int tag) {
        tbMain->addAction(action);
        named(tbMain->widgetForAction(action), name, tag);
    };
    auto separator = [this](const char *name, int tag) {
        // A separator button is captioned with its own name.
        QAction *line = named(tbMain->addSeparator(), name, tag);
        // The separator action is given its name as its text, which is the caption it carries for
        // the translator.
        line->setText(QLatin1String(name));
    };
    button(acNew, "btnNew", 1);
    button(acOpen, "btnOpen", 1);
    button(acSaveDest, "btnSave", 1);
    separator("ToolButton4", 1);
    // The Undo and Redo buttons and the separator after them are not registered, so no language
    // file sets their texts.
    tbMain->addAction(acUndo);
    tbMain->addAction(acRedo);
    tbMain->addSeparator();
    button(acCut, "ToolButton2", 0);
    button(acPaste, "ToolButton3", 0);
    button(acDelete, "btnRemove", 1);
    separator("ToolButton7", 1);
    button(acsearch, "ToolButton5", 1);
    separator("ToolButton6", 0);
    button(acNewGroup, "btnNewProvider", 1);
    button(acRename, "btnRename", 1);
    separator("ToolButton1", 1);
    button(acExpand, "btnExpand", 1);
    button(acCollapse, "btnCollapse", 1);

    // The main menu shows as a row of flat buttons on a band of its own.
    ToolBar1 = named(new QToolBar(QStringLiteral("ToolBar1"), this), "ToolBar1", 0);
    // ToolBar1 is added first, so the band with the menu comes before the button band.
    addToolBar(ToolBar1);
    addToolBar(tbMain);
}

void TfrmMain::createMenus()
{
    MainMenu = named(new QMenuBar(this), "MainMenu", 0);
    auto menu = [this](QWidget *parent, const QString &title, const char *name) {
        auto *result = named(new QMenu(title, parent), name, 0);
        // Runs the update pass as the menu opens, so its commands are current even when the timer
        // has not fired yet.
        connect(result, &QMenu::aboutToShow, this, &TfrmMain::runUpdateHandlers);
        return result;
    };
    // Commands in menu order; no command is a separator of that name.
    struct TEntry {
        QAction *command;
        const char *separator;
    };
    // A separator without a name is none of the inventory's components.
    auto fill = [this](QMenu *target, std::initializer_list<TEntry> entries) {
        for (const TEntry &entry : entries) {
            // An entry with a command adds that command. An entry with a separator name adds a
            // registered separator. An entry with neither adds a plain separator.
            if (entry.command)
                target->addAction(entry.command);
            else if (entry.separator)
                named(target->addSeparator(), entry.separator, 1);
            else
                target->addSeparator();
        }
    };

    MenuChannnelList = menu(MainMenu, QStringLiteral("&File"), "MenuChannnelList");
    fill(MenuChannnelList,
         {{acNew, nullptr},
          {nullptr, "N12"},
          {acOpen, nullptr},
          {acCloseSource, nullptr},
          {nullptr, "N1"},
          {acOpenDest, nullptr},
          {acSaveDest, nullptr},
          {acSaveAs, nullptr}});
    mnuRecent = menu(MenuChannnelList, QStringLiteral("Recent lists"), "mnuRecent");
    MenuChannnelList->addMenu(mnuRecent);
    fill(MenuChannnelList, {{nullptr, "N3"}});
    // Exit closes the window, so closeEvent asks about unsaved changes as it does for any close.
    QAction *exit = named(MenuChannnelList->addAction(QStringLiteral("Exit"), this, &QWidget::close), "Exit1", 0);
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    MenuEntry = menu(MainMenu, QStringLiteral("&Entry"), "MenuEntry");
    fill(MenuEntry,
         {{acUndo, nullptr},
          {acRedo, nullptr},
          {nullptr, nullptr},
          {acCut, nullptr},
          {acPaste, nullptr},
          {acDelete, nullptr},
          {nullptr, "N13"},
          {acNewGroup, nullptr},
          {nullptr, "N9"},
          {acSaveSelected, nullptr},
          {nullptr, "N5"},
          {acMove, nullptr},
          {acRename, nullptr},
          {nullptr, "N11"},
          {acsearch, nullptr},
          {acSort, nullptr},
          {acFindDuplicates, nullptr},
          {nullptr, "N4"},
          {acExpand, nullptr},
          {acCollapse, nullptr}});

    Help1 = menu(MainMenu, QStringLiteral("&Help"), "Help1");
    mnuLanguage = menu(Help1, QStringLiteral("Language"), "mnuLanguage");
    Help1->addMenu(mnuLanguage);
    fill(Help1, {{nullptr, "N10"}});
    named(Help1->addAction(QStringLiteral("Info"), this, [this] { ShowAbout(this); }), "Info1", 0);

    for (QMenu *top : {MenuChannnelList, MenuEntry, Help1})
        MainMenu->addMenu(top);
    // The menu bar lives inside the first toolbar, not in the window's own menu-bar place.
    ToolBar1->addWidget(MainMenu);

    PopupMenu1 = menu(this, QString(), "PopupMenu1");
    fill(PopupMenu1, {{acUndo, nullptr},     {acRedo, nullptr},         {nullptr, nullptr},    {acOpen, nullptr},
                      {acOpenDest, nullptr}, {nullptr, "N7"},           {acNewGroup, nullptr}, {nullptr, "N2"},
                      {acCut, nullptr},      {acPaste, nullptr},        {acDelete, nullptr},   {nullptr, "N15"},
                      {acsearch, nullptr},   {acSort, nullptr},         {nullptr, "N14"},      {acMove, nullptr},
                      {nullptr, "N8"},       {acSaveSelected, nullptr}, {nullptr, "N6"},       {acExpand, nullptr},
                      {acCollapse, nullptr}});
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show centres the window and loads the language; later shows only pass the
    // event on.
    if (!m_shown) {
        m_shown = true;
        const QRect frame = frameGeometry();
        // Centres the frame on the screen's available area. An available centre (960,540) and a
        // 640x480 frame at (0,0), whose centre is (319,239), give the top-left corner (641,301).
        move(screen()->availableGeometry().center() - (frame.center() - frame.topLeft()));
        FormShow();
    }
}

void TfrmMain::FormShow()
{
    run([this] {
        bool exists = false;
        // exists tells whether the language file was found; path is where the file is or would be
        // written.
        const QString path = LanguageFilePath(storedLanguage(), &exists);
        ApplyLanguageFile(path, exists);
    });
    SetActivePane(TPane::Source);
    // The titles are set anew, since the language file may have changed the pane names.
    lblRight->setText(ProgramText(TProgramText::DestinationList));
    lblLeft->setText(ProgramText(TProgramText::SourceList));
    // Starts the destination list as a new list with one root.
    run([this] { acNewExecute(); });
    // Runs the pass at once, so the first frame already shows the commands enabled or disabled as
    // they should be.
    runUpdateHandlers();
}

bool TfrmMain::IsDestinationActive() const
{
    // The active pane is kept in lblLeft's tag: 0 while the destination pane is active, 1 while
    // the source pane is.
    return lblLeft->property("tag").toInt() == 0;
}

void TfrmMain::SetActivePane(TPane pane)
{
    const bool destination = pane == TPane::Destination;
    // m_activePaneShown makes the first call colour both titles, even when the tag already matches
    // the requested pane.
    if (destination == IsDestinationActive() && m_activePaneShown)
        return;
    m_activePaneShown = true;
    SetTag(lblLeft, destination ? 0 : 1);
    lblLeft->setActive(!destination, QApplication::palette());
    lblRight->setActive(destination, QApplication::palette());
}

bool TfrmMain::event(QEvent *event)
{
    // Tab while the window itself holds the focus switches the pane; in a
    // control it moves the focus, and the pane follows the focus.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab
        && (!focusWidget() || focusWidget() == this)) {
        // Switches to the other pane and swallows the key.
        SetActivePane(IsDestinationActive() ? TPane::Source : TPane::Destination);
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    // Any key or click restarts the update timer. The event goes on to its receiver unchanged.
    case QEvent::MouseButtonRelease: scheduleUpdate(); break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::scheduleUpdate()
{
    m_updateTimer.start();
}

void TfrmMain::runUpdateHandlers()
{
    // A handler whose work leads back here does not start a second pass inside the first one.
    if (m_updating)
        return;
    m_updating = true;
    for (const TCommand &command : kCommands) {
        if (command.update)
            (this->*command.update)();
    }
    // showTitle also tells the recovery copy whether the list is modified, so this pass is what
    // starts and removes recovery copies.
    showTitle();
    m_counts->setText(statusText());
    m_updating = false;
}

bool TfrmMain::run(const std::function<void()> &command)
{
    bool ran = true;
    try {
        // Only file errors are caught here. Any other exception passes to the caller.
        command();
    } catch (const TFileError &error) {
        m_dialogs.showError(this, error.message());
        ran = false;
    }
    // An update is scheduled whether the command succeeded or failed.
    scheduleUpdate();
    return ran;
}

void TfrmMain::edit(const QAction *command, const std::function<void()> &change)
{
    // The command's current caption becomes the name of the step, which Undo and Redo show after
    // their own text.
    m_history.record(command->text(), change);
}

bool TfrmMain::mayDropDestinationChanges()
{
    if (!isDestinationModified())
        return true;
    // The dialog's caption is the window title without the file-name addition.
    switch (m_dialogs.askSaveChanges(this, m_titleCaption.base(), ProgramText(TProgramText::SaveChangesQuestion))) {
    case TSaveChanges::Discard: return true;
    case TSaveChanges::Cancel: return false;
    case TSaveChanges::Save: break;
    }
    try {
        // An untitled list goes through Save As. Cancelling that dialog returns false, so the
        // pending close or open does not happen.
        return m_destinationFileName.isEmpty() ? saveAs() : SaveDestination(m_destinationFileName);
    } catch (const TFileError &error) {
        m_dialogs.showError(this, error.message());
        return false;
    }
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (mayDropDestinationChanges()) {
        // Dropping the changes removes this editor's recovery copy before the window closes.
        m_recovery.dropChanges();
        QMainWindow::closeEvent(event);
    } else
        event->ignore();
}

void TfrmMain::showTitle()
{
    const bool modified = isDestinationModified();
    const QString file = m_destinationFileName.isEmpty() ? ProgramText(TProgramText::Untitled)
                                                         : QFileInfo(m_destinationFileName).fileName();
    // The language file's caption is recovered from the current title. Caption "Editor" with a
    // modified list "a.lst" gives "a.lst[*] - Editor"; Qt shows "[*]" as "*" while the window is
    // marked modified.
    setWindowTitle(m_titleCaption.show(windowTitle(), [&](const QString &caption) {
        return modified ? file + QStringLiteral("[*] - ") + caption : caption;
    }));
    setWindowModified(modified);
    m_recovery.setModified(modified);
}

QString TfrmMain::statusText() const
{
    // The default locale groups the digits of the counts.
    const QLocale locale;
    const ChannelTree &active = activeTree();
    // Three arguments: channels in the source list, channels in the destination list, and nodes
    // selected in the active pane.
    QString text = ProgramText(TProgramText::StatusCounts)
                       .arg(locale.toString(m_source.channelCount()), locale.toString(m_destination.channelCount()),
                            locale.toString(active.selectedCount()));
    const std::vector<TNode *> &duplicates = active.duplicateMarked();
    if (duplicates.empty())
        return text;
    const QString count = locale.toString(qulonglong(duplicates.size()));
    // Finds where the focused node stands among the marked duplicates. A focus outside them shows
    // only the count.
    const auto focused = std::find(duplicates.begin(), duplicates.end(), active.focusedNode());
    text += QStringLiteral("    ");
    if (focused == duplicates.end())
        return text + ProgramText(TProgramText::DuplicateCount).arg(count);
    return text
        + ProgramText(TProgramText::DuplicatePosition)
              .arg(locale.toString(qlonglong(focused - duplicates.begin()) + 1), count);
}

void TfrmMain::offerRecoveryCopies()
{
    bool restored = false;
    for (const TLeftOverCopy &copy : m_recovery.takeLeftOverCopies()) {
        // Once a copy has been restored, the destination holds it, so the remaining copies are
        // kept for later without asking.
        if (restored) {
            m_recovery.keepForLater(copy);
            continue;
        }
        const QString list = copy.listName.isEmpty() ? ProgramText(TProgramText::Untitled) : copy.listName;
        // The question's %s and %t placeholders are replaced by hand, with the list name and the
        // short local form of the copy's time.
        const QString question =
            ProgramText(TProgramText::RestoreQuestion)
                .replace(QStringLiteral("%s"), list)
                .replace(QStringLiteral("%t"), QLocale().toString(copy.written, QLocale::ShortFormat));
        switch (m_dialogs.askRestoreCopy(this, m_titleCaption.base(), question)) {
        case TRestoreCopy::Restore: restored = restoreCopy(copy); break;
        case TRestoreCopy::Discard: m_recovery.discard(copy); break;
        case TRestoreCopy::Later: m_recovery.keepForLater(copy); break;
        }
    }
}

bool TfrmMain::restoreCopy(const TLeftOverCopy &copy)
{
    if (!mayDropDestinationChanges()) {
        m_recovery.keepForLater(copy);
        return false;
    }
    // run() shows a file error and returns false. The copy then stays for a later start.
    const bool loaded = run([&] { loadList(copy.copyPath, m_destination); });
    // A load that leaves the destination empty also counts as a failure.
    if (!loaded || m_destination.nodeCount() == 0) {
        m_recovery.keepForLater(copy);
        return false;
    }
    // The slot becomes this editor's, so the copy stays on disk until the restored list is saved
    // or its changes are dropped.
    m_recovery.restored(copy);
    m_history.destinationRestored();
    // The name stored with the copy, possibly empty, which makes the list untitled.
    m_destinationFileName = copy.listName;
    showDestinationTitle();
    scheduleUpdate();
    return true;
}

void TfrmMain::acUndoExecute()
{
    m_history.stack().undo();
    showListsAfterHistoryStep();
}

void TfrmMain::acRedoExecute()
{
    m_history.stack().redo();
    showListsAfterHistoryStep();
}

void TfrmMain::showListsAfterHistoryStep()
{
    // Nodes back in the source list take its search and sort again, and its
    // cut marks stay only while the clipboard holds the cut.
    if (!Edit1->text().isEmpty() || treeSource->isHidingNodes())
        applySearch();
    if (m_sortByName)
        SortList(m_source, true);
    // The cut marks stay only while both marked nodes and the clipboard's cut remain; otherwise
    // the cut ends.
    if (m_source.cutMarkCount() > 0 && HoldsCut(QGuiApplication::clipboard()->mimeData(), m_cutMark))
        treeSource->setCutPending(true);
    else
        endCut();
}

void TfrmMain::showHistoryCommand(QAction *command, TTextWithAddition &caption, bool can, const QString &step)
{
    command->setEnabled(can);
    // An enabled command shows its step: "Undo" with step "Rename" shows "Undo Rename". A disabled
    // one shows "Undo". The base caption survives a language change.
    command->setText(caption.show(command->text(),
                                  [&](const QString &text) { return can ? text + QLatin1Char(' ') + step : text; }));
}

void TfrmMain::acUndoUpdate()
{
    const QUndoStack &stack = m_history.stack();
    showHistoryCommand(acUndo, m_undoCaption, stack.canUndo(), stack.undoText());
}

void TfrmMain::acRedoUpdate()
{
    const QUndoStack &stack = m_history.stack();
    showHistoryCommand(acRedo, m_redoCaption, stack.canRedo(), stack.redoText());
}

void TfrmMain::setWorkerGate(std::function<void()> gate)
{
    m_workerGate = std::move(gate);
}

void TfrmMain::runInBackground(const QString &label, const std::function<void()> &work, const TWorkProgress &progress)
{
    // The gate is copied now, and it runs just before the work in the same call.
    const auto gatedWork = [gate = m_workerGate, &work] {
        if (gate)
            gate();
        work();
    };
    RunInBackground(this, label, gatedWork, &progress);
}

TLoadOutcome TfrmMain::loadList(const QString &path, ChannelTree &tree)
{
    TLoadHooks hooks;
    // Hooks that the load's finish step may call to clear the source search and turn sorting off.
    hooks.clearSearchAndSort = [this] {
        Edit1->clear();
        m_sortByName = false;
    };
    // The list stays as it is, and shown, until the file has been read.
    TListLoad load(path, tree);
    TWorkProgress progress;
    // The progress label names the pane that receives the list.
    const TProgramText pane = &tree == &m_source ? TProgramText::SourceList : TProgramText::DestinationList;
    const auto read = [&] { load.read(&progress); };
    runInBackground(TitleWithPath(pane, path), read, progress);
    const TLoadOutcome outcome = load.finish(tree, hooks);
    // Undo steps about the nodes just replaced are forgotten.
    m_history.forget(tree);
    // A wrong header is reported here. Every outcome is returned to the caller.
    if (outcome == TLoadOutcome::WrongHeader)
        m_dialogs.showMessage(this, ProgramText(TProgramText::WrongChannelfile));
    return outcome;
}

bool TfrmMain::mayChangeNames(const QString &name, TSaveNodes nodes)
{
    // Lists the names that the chosen format would change. When there are none, no question is
    // asked.
    const std::vector<TChangedName> changed = NamesChangedBySave(m_destination, nodes, SaveFormatForFileName(name));
    return changed.empty() || m_dialogs.askSaveChangedNames(this, m_titleCaption.base(), changed);
}

void TfrmMain::saveDestinationList(const QString &name, TSaveNodes nodes)
{
    TWorkProgress progress;
    const auto save = [&] { SaveChannelList(name, m_destination, nodes, &progress); };
    runInBackground(TitleWithPath(TProgramText::DestinationList, name), save, progress);
}

QString TfrmMain::dialogTitle(TProgramText pane) const
{
    // The dialog title names the pane in place of %s.
    return ProgramText(TProgramText::SelectFile).replace(QStringLiteral("%s"), ProgramText(pane));
}

void TfrmMain::acNewExecute()
{
    if (!mayDropDestinationChanges())
        return;
    m_destination.clear();
    // Clearing before forgetting means no undo step refers to the removed nodes.
    m_history.forget(m_destination);
    // The root's caption is the current program text, converted by WideToAnsi.
    FindOrAddRoot(WideToAnsi(ProgramText(TProgramText::NewRoot)), m_destination);
    // An untitled list makes Save fall back to Save As.
    m_destinationFileName.clear();
    showDestinationTitle();
}

void TfrmMain::showDestinationTitle()
{
    lblRight->setText(m_destinationFileName.isEmpty()
                          ? ProgramText(TProgramText::DestinationList)
                          : TitleWithPath(TProgramText::DestinationList, m_destinationFileName));
}

QString TfrmMain::askListToOpen(TProgramText pane)
{
    return m_dialogs.askOpenFile(this, dialogTitle(pane), dialogFolder());
}

QString TfrmMain::dialogFolder() const
{
    const QString last = m_recent.lastFolder();
    // The last list's folder, while it still exists, ends in "/" as GetConfigDir's answer does.
    return !last.isEmpty() && QFileInfo(last).isDir() ? last + QLatin1Char('/') : GetConfigDir();
}

void TfrmMain::acOpenExecute()
{
    const QString path = askListToOpen(TProgramText::SourceList);
    if (!path.isEmpty())
        openSource(path);
}

void TfrmMain::openSource(const QString &path)
{
    if (loadList(path, m_source) == TLoadOutcome::Loaded)
        rememberList(path, false);
    // The title shows the path whatever the load outcome was.
    lblLeft->setText(TitleWithPath(TProgramText::SourceList, path));
    treeSource->setFocus();
    SetActivePane(TPane::Source);
    m_source.clearSelection();
    // The first top-level node is focused and selected, so the keyboard works in the pane at once.
    if (TNode *first = m_source.firstTopLevel()) {
        treeSource->focusNode(first);
        m_source.setSelected(first, true);
    }
}

void TfrmMain::acCloseSourceExecute()
{
    m_source.clear();
    m_history.forget(m_source);
    // The pane title goes back to the pane's bare name.
    lblLeft->setText(ProgramText(TProgramText::SourceList));
}

void TfrmMain::acOpenDestExecute()
{
    // The user is asked about unsaved changes before the file dialog opens.
    if (!mayDropDestinationChanges())
        return;
    const QString path = askListToOpen(TProgramText::DestinationList);
    if (!path.isEmpty())
        openDestination(path);
}

void TfrmMain::openDestination(const QString &path)
{
    if (loadList(path, m_destination) == TLoadOutcome::Loaded)
        rememberList(path, true);
    // The destination takes the path whatever the load outcome was.
    m_destinationFileName = path;
    showDestinationTitle();
}

void TfrmMain::rememberList(const QString &path, bool destination)
{
    // The path is made absolute, so one file reached through different relative paths is only one
    // entry.
    m_recent.add(QFileInfo(path).absoluteFilePath(), destination);
    storeRecentLists();
}

void TfrmMain::storeRecentLists()
{
    TIniFile settings(m_settingsFilePath);
    m_recent.write(settings);
    settings.save();
    // The menu is rebuilt after the settings file is saved.
    showRecentLists();
}

void TfrmMain::showRecentLists()
{
    mnuRecent->clear();
    int number = 0;
    for (const TRecentList &list : m_recent.lists()) {
        QString path = list.path;
        const QString caption =
            QStringLiteral("&%1 ").arg(++number) + path.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The entry is captured by value, since the record may change before the item is clicked.
        mnuRecent->addAction(caption, this, [this, list] { run([this, list] { openRecentList(list); }); });
    }
    mnuRecent->setEnabled(!m_recent.lists().empty());
}

void TfrmMain::openRecentList(const TRecentList &list)
{
    // A missing file is taken out of the record, and the record is stored and the menu rebuilt
    // before the message is shown.
    if (!QFileInfo(list.path).isFile()) {
        m_recent.remove(list.path);
        storeRecentLists();
        m_dialogs.showMessage(this,
                              ProgramText(TProgramText::RecentListMissing).replace(QStringLiteral("%s"), list.path));
        return;
    }
    if (!list.destination) {
        openSource(list.path);
    } else if (mayDropDestinationChanges()) {
        openDestination(list.path);
    }
}

void TfrmMain::acSaveDestExecute()
{
    if (m_destinationFileName.isEmpty())
        acSaveAsExecute();
    else
        SaveDestination(m_destinationFileName);
}

void TfrmMain::acSaveAsExecute()
{
    saveAs();
}

bool TfrmMain::saveAs()
{
    const QString name = AskSaveFileName();
    if (name.isEmpty())
        return false;
    const bool saved = SaveDestination(name);
    // The pane title is refreshed even when the save was declined.
    showDestinationTitle();
    return saved;
}

QString TfrmMain::AskSaveFileName()
{
    // The title and starting folder are set anew each time. The file name and type stay from the
    // last request unless the caller sets them first.
    m_saveRequest.title = dialogTitle(TProgramText::DestinationList);
    m_saveRequest.folder = dialogFolder();
    // The question is about the name with the type's extension, the file that
    // is written; No goes back to the dialog, as the dialog's own question does.
    for (;;) {
        if (!m_dialogs.askSaveFile(this, m_saveRequest))
            return {};
        // The type's extension is added, so the existence check and the question are about the
        // file that is actually written.
        QString name = WithSaveTypeExtension(m_saveRequest.fileName, m_saveRequest.type);
        if (!QFileInfo::exists(name) || m_dialogs.askQuestion(this, m_titleCaption.base(), ReplaceFileQuestion(name)))
            return name;
    }
}

bool TfrmMain::SaveDestination(const QString &name)
{
    // Every node, also inside collapsed ones; afterwards none is selected,
    // also when the save fails.
    struct TClearAfterwards {
        ChannelTree &tree;
        // Runs on every way out, a throw from the write included.
        ~TClearAfterwards() { tree.clearSelection(); }
    };
    TClearAfterwards clear{m_destination};
    // Declining the changed names cancels the save and returns false.
    if (!mayChangeNames(name, TSaveNodes::All))
        return false;
    m_destinationFileName = name;
    saveDestinationList(name, TSaveNodes::All);
    // The history is marked saved only after the write has returned.
    m_history.destinationSaved();
    rememberList(name, true);
    return true;
}

void TfrmMain::acSaveSelectedExecute()
{
    // With nothing selected there is nothing to save, and no dialog opens.
    if (m_destination.selectedCount() == 0)
        return;
    // A selection is offered as "selection.ini" in the INI type.
    m_saveRequest.fileName = QStringLiteral("selection.ini");
    m_saveRequest.type = TSaveType::Ini;
    const QString name = AskSaveFileName();
    if (!name.isEmpty() && mayChangeNames(name, TSaveNodes::Selected))
        saveDestinationList(name, TSaveNodes::Selected);
}

void TfrmMain::acExpandExecute()
{
    ExpandTree(activeTree());
}

void TfrmMain::acCollapseExecute()
{
    CollapseTree(activeTree());
}

void TfrmMain::acCloseSourceUpdate()
{
    // Closing is possible only while the source list has top-level nodes.
    acCloseSource->setEnabled(m_source.topLevelCount() > 0);
}

void TfrmMain::acSaveDestUpdate()
{
    acSaveDest->setEnabled(!m_destinationFileName.isEmpty());
}

void TfrmMain::acSaveAsUpdate()
{
    acSaveAs->setEnabled(m_destination.topLevelCount() > 0);
}

void TfrmMain::acSaveSelectedUpdate()
{
    // The first selected node in tree order must be a channel.
    const TNode *first = m_destination.firstSelected();
    acSaveSelected->setEnabled(first && IsChannelKind(first->kind));
}

QString TfrmMain::storedLanguage() const
{
    // Without a stored setting, the language is English.
    return PlainLanguageName(
        TIniFile(m_settingsFilePath)
            .value(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("English")));
}

void TfrmMain::BuildLanguageMenu()
{
    mnuLanguage->clear();
    // Names are compared in lower ASCII case, so the stored name ticks its item whatever its case.
    const QString stored = LowerAsciiLetters(storedLanguage());
    auto *group = new QActionGroup(mnuLanguage);
    for (const QString &name : LanguageNames()) {
        QString caption = name;
        // Ampersands are doubled in the caption. The item's data keeps the plain name.
        auto *item = new QAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")), group);
        item->setData(name);
        // Tag 1 keeps the translator from changing the language names.
        item->setProperty("tag", 1);
        item->setCheckable(true);
        item->setChecked(LowerAsciiLetters(name) == stored);
        connect(item, &QAction::triggered, this, [this, item] { run([this, item] { LanguageItemClick(item); }); });
        mnuLanguage->addAction(item);
    }
}

void TfrmMain::LanguageItemClick(QAction *item)
{
    const QString name = item->data().toString();
    // Found as the start finds it; a file gone since the menu was built is
    // written anew under the listed name.
    QString path = FindLanguageFile(name);
    // A missing file is written anew under the listed name in the writable language folder.
    if (path.isEmpty())
        path = WritableLanguageFolder() + name + QStringLiteral(".lng");
    ApplyLanguageFile(path, true);
    TIniFile settings(m_settingsFilePath);
    // The choice is stored only after the file has been applied.
    settings.setValue(QStringLiteral("General"), QStringLiteral("Language"), name);
    settings.save();
}

void TfrmMain::ApplyLanguageFile(const QString &path, bool exists)
{
    // Repaints are off while the texts change. The struct turns them on again on every way out, a
    // throw included.
    setUpdatesEnabled(false);
    struct TRepaintAfterwards {
        QWidget *window;
        ~TRepaintAfterwards() { window->setUpdatesEnabled(true); }
    } repaint{this};

    // The folder is made so that a new language file can be saved there.
    QDir().mkpath(QFileInfo(path).absolutePath());
    TIniFile file(path);
    TranslateForm(TTranslatedForm{this, m_components}, file);
    // The pane titles start with the pane's name, which the new texts name anew.
    const std::pair<TPaneTitle *, TProgramText> titles[] = {{lblLeft, TProgramText::SourceList},
                                                            {lblRight, TProgramText::DestinationList}};
    std::vector<QString> previousNames;
    // The pane names from before the change, needed to find them at the start of each title.
    for (const auto &[title, name] : titles)
        previousNames.push_back(ProgramText(name));
    const QString strings = QStringLiteral("Strings");
    for (int i = 0; i < kProgramTextCount; ++i) {
        const auto text = TProgramText(i);
        // A found file sets each text, with the current text as the default. A new file gets the
        // current texts written into it.
        if (exists)
            SetProgramText(text, file.value(strings, ProgramTextKey(text), ProgramText(text)));
        else
            file.setValue(strings, ProgramTextKey(text), ProgramText(text));
    }
    for (size_t i = 0; i < std::size(titles); ++i) {
        const auto &[title, name] = titles[i];
        // Only the leading pane name is replaced: "Source list: /a.lst" with the new name "Left"
        // becomes "Left: /a.lst".
        if (title->text().startsWith(previousNames[i]))
            title->setText(ProgramText(name) + title->text().mid(previousNames[i].size()));
    }
    MainMenu->adjustSize(); // the menu's buttons take their new captions
    if (!file.isChanged())
        return;
    // What was missing is written in one go, keeping the file's own lines. A
    // language file that cannot take the window's texts stays as it is; a
    // new one that cannot be written is reported.
    try {
        file.save();
    } catch (const TFileError &) {
        // A save failure is ignored for an existing file and passed on for a new one.
        if (!exists)
            throw;
    }
}

void TfrmMain::acSortExecute()
{
    m_sortByName = !m_sortByName;
    // Sorting the source list turns on and off with the command.
    SortList(m_source, m_sortByName);
}

void TfrmMain::acSortUpdate()
{
    acSort->setChecked(m_sortByName);
}

void TfrmMain::acsearchExecute()
{
    // The action has already toggled its check before this handler runs.
    Panel1->setVisible(acsearch->isChecked());
    if (acsearch->isChecked())
        Edit1->setFocus();
    else
        Edit1->clear();
}

void TfrmMain::Edit1Change()
{
    applySearch();
    // Expands the active pane's tree, so that matches inside collapsed groups show.
    acExpandExecute();
}

void TfrmMain::applySearch()
{
    // ApplySearch returns how many nodes it hid.
    const int hidden = ApplySearch(m_source, SearchKey(Edit1->text()));
    treeSource->setHidingNodes(hidden > 0);
}

void TfrmMain::acFindDuplicatesExecute()
{
    ChannelTree &tree = activeTree();
    // Marks found before stand until the list changes: the search goes on from them.
    const bool found = tree.duplicateMarked().empty();
    // found is true when the marks are new. The search then starts at the beginning rather than at
    // the focused node.
    if (found)
        tree.markDuplicates(FindDuplicateChannels(tree).channels);
    if (tree.duplicateMarked().empty()) {
        constexpr int kNoticeMilliseconds = 5000;
        statusBar()->showMessage(ProgramText(TProgramText::NoDuplicates), kNoticeMilliseconds);
        return;
    }
    // Fresh marks start at the first duplicate. Existing marks continue from the focused node.
    TNode *next = NextDuplicate(tree, found ? nullptr : tree.focusedNode());
    if (!next)
        return; // the search hides them all
    tree.clearSelection();
    // Only the next duplicate stays selected, and it gets the focus.
    tree.setSelected(next, true);
    activeView()->focusNode(next);
}

void TfrmMain::acMoveExecute()
{
    // One undo step under Move's caption takes the active pane's selection to the other pane.
    edit(acMove, [this] { MoveToOtherPane(activeTree(), otherTree(), WithoutNested(activeTree().selectedNodes())); });
}

void TfrmMain::acCutExecute()
{
    if (m_source.selectedCount() == 0)
        return;
    // A previous cut ends before a new one starts.
    endCut();
    static quint64 cuts = 0;
    // The process id and a counter make each cut's mark distinct: process 4242 on its third cut
    // gives "4242.3".
    m_cutMark = QByteArray::number(QCoreApplication::applicationPid()) + '.' + QByteArray::number(++cuts);
    const std::vector<TNode *> nodes = m_source.selectedNodes();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(CutClipboardData(WithoutNested(nodes), m_cutMark));
    if (!HoldsCut(clipboard->mimeData(), m_cutMark))
        return; // the clipboard could not be taken
    // Nodes are marked only once the clipboard holds the cut.
    m_source.markCut(nodes);
    treeSource->setCutPending(true);
}

void TfrmMain::endCut()
{
    m_source.clearCutMarks();
    treeSource->setCutPending(false);
}

void TfrmMain::acPasteExecute()
{
    // Paste does not read the clipboard. It moves the active pane's cut-marked nodes to the other
    // pane as one undo step.
    edit(acPaste, [this] { MoveToOtherPane(activeTree(), otherTree(), WithoutNested(activeTree().cutMarkedNodes())); });
}

void TfrmMain::acNewGroupExecute()
{
    // Not while a rename editor is open in the destination pane.
    if (!treeDest->isEditing())
        edit(acNewGroup, [this] { NewGroup(m_destination); });
}

void TfrmMain::acRenameExecute()
{
    treeDest->renameFocusedNode();
}

void TfrmMain::acDeleteExecute()
{
    // Deleting works only in the destination pane, and not while a rename is being edited.
    if (!IsDestinationActive() || treeDest->isEditing())
        return;
    const std::vector<TNode *> nodes = NodesToDelete(m_destination);
    if (nodes.empty())
        return;
    const TDeleteQuestion question = DeleteQuestion(nodes);
    // With no question needed, the nodes go without confirmation.
    if (question != TDeleteQuestion::None) {
        const QString text = ProgramText(question == TDeleteQuestion::SeveralNodes ? TProgramText::DeleteNodesQuestion
                                                                                   : TProgramText::DeleteNodeQuestion);
        if (!m_dialogs.askQuestion(this, ProgramText(TProgramText::DeleteCaption), text))
            return;
    }
    edit(acDelete, [&] { DeleteNodes(m_destination, nodes); });
}

void TfrmMain::acMoveUpdate()
{
    ChannelTree &active = activeTree();
    // Enabled when the first selected node may be dropped into the other pane's list.
    acMove->setEnabled(active.selectedCount() > 0 && CanDropOn(active.firstSelected(), OtherListTarget(otherTree())));
}

void TfrmMain::EditCut1Update()
{
    const TNode *first = m_source.firstSelected();
    // Cut works on the source list only, and its first selected node must not be a branch.
    acCut->setEnabled(first && !IsBranchKind(first->kind));
}

void TfrmMain::acPasteUpdate()
{
    ChannelTree &active = activeTree();
    acPaste->setEnabled(active.cutMarkCount() > 0 && CanDropOn(active.firstCutMarked(), OtherListTarget(otherTree())));
}

void TfrmMain::acNewGroupUpdate()
{
    const bool root = NewGroupKind(m_destination.focusedNode()) == TNewGroup::Root;
    // The caption reads New Root or New Group, depending on what NewGroupKind finds for the
    // focused node.
    acNewGroup->setText(ProgramText(root ? TProgramText::NewRoot : TProgramText::NewGroup));
}

void TfrmMain::acRenameUpdate()
{
    // Rename needs exactly one selected node, and that node must not be a branch.
    acRename->setEnabled(m_destination.selectedCount() == 1 && !IsBranchKind(m_destination.firstSelected()->kind));
}

void TfrmMain::acDeleteUpdate()
{
    const TNode *first = m_destination.firstSelected();
    acDelete->setEnabled(first && !IsBranchKind(first->kind));
}

void TfrmMain::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent *event)
{
    loadDroppedFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

void TfrmMain::loadDroppedFiles(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        // Only the first local file among the URLs is loaded into the source pane; the others are
        // ignored.
        if (url.isLocalFile()) {
            run([&] {
                const QString path = url.toLocalFile();
                if (loadList(path, m_source) == TLoadOutcome::Loaded)
                    rememberList(path, false);
            });
            return;
        }
    }
}
