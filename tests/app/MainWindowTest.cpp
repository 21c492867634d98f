/*
 * Drives the main window through its actions and checks the panes' trees, labels, action states
 * and the files it writes. The window tests get a window from Window(), load answers for the open,
 * save and question dialogs into the fixture's lists, fire actions with Trigger, and read back
 * what the window reported through messages, errors, questions and offered. Action enabling is
 * refreshed either by runUpdateHandlers or by letting the event loop go idle, so tests call one of
 * these before reading isEnabled after a change. A last group checks the save dialog's extension
 * handling apart from any window.
 */
#include "WindowTestSupport.h"

#include "../support/FileSizeLimit.h"
#include "../support/Records.h"
#include "../support/TempFolder.h"
#include "../tree/TreeTestSupport.h"
#include "app/ChannelTreeView.h"
#include "app/UConfigDir.h"
#include "tree/ChannelListFile.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QUrl>

namespace {

TEST_F(MainWindowTest, StartsWithAnEmptySourceAndANewDestination)
{
    TfrmMain &window = Window();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillane"));
    // The centring check allows a difference of up to 2 pixels, summed over both axes, between the
    // window's centre and the available screen area's centre.
    EXPECT_LE((window.geometry().center() - window.screen()->availableGeometry().center()).manhattanLength(), 2)
        << "centred on the screen";
    EXPECT_EQ(Text(window.lblLeft), "Source Channellist");
    EXPECT_EQ(Text(window.lblRight), "Destination Channellist");
    EXPECT_FALSE(window.IsDestinationActive());
    EXPECT_TRUE(window.sourceTree().isEmpty());
    // A new destination is a root named New Root holding the two categories Video and Audio, and
    // that root starts out selected.
    EXPECT_EQ(Outline(window.destinationTree()), "0 New Root\n  1 Video\n  2 Audio\n");
    EXPECT_TRUE(window.destinationTree().topLevel(0)->isSelected());
    // Save is disabled because the new destination has no file name yet. Save As stays enabled
    // because the tree is not empty; an empty tree disables it, as later tests show.
    EXPECT_FALSE(window.acSaveDest->isEnabled());
    EXPECT_FALSE(window.acCloseSource->isEnabled());
    EXPECT_TRUE(window.acSaveAs->isEnabled());
    // The view's own selection model is checked as well as the tree, because the two hold
    // selection separately and the view must be brought in line at start.
    EXPECT_TRUE(window.treeDest->selectionModel()->isSelected(window.destinationTree().index(0, 0)))
        << "the view shows the tree's selection";
}

TEST_F(MainWindowTest, CommandTable)
{
    TfrmMain &window = Window();
    // Each row pins one action's object name, caption and full shortcut list. The names matter
    // because the translator finds components by them.
    const struct {
        QAction *action;
        const char *name;
        const char *caption;
        QList<QKeySequence> keys;
    } commands[] = {
        {window.acNew, "acNew", "&New", {QKeySequence(QStringLiteral("Ctrl+N"))}},
        {window.acOpen,
         "acOpen",
         "&Open Sourcelist",
         {QKeySequence(QStringLiteral("Ctrl+U")), QKeySequence(QStringLiteral("Ctrl+F3"))}},
        {window.acCloseSource, "acCloseSource", "C&lose Sourcelist", {QKeySequence(QStringLiteral("Ctrl+B"))}},
        {window.acOpenDest,
         "acOpenDest",
         "Open &Destinationlist",
         {QKeySequence(QStringLiteral("Ctrl+O")), QKeySequence(QStringLiteral("Ctrl+F2"))}},
        {window.acSaveDest, "acSaveDest", "&Save Destinationlist", {QKeySequence(QStringLiteral("Ctrl+S"))}},
        {window.acSaveAs,
         "acSaveAs",
         "Save Destinationlist as...",
         {QKeySequence(QStringLiteral("Ctrl+Alt+S")), QKeySequence(QStringLiteral("Ctrl+Shift+S"))}},
        // Captioned by what it would make: a root, with no node focused.
        {window.acNewGroup, "acNewGroup", "New Root", {QKeySequence(QStringLiteral("Ins"))}},
        {window.acRename, "acRename", "&Rename", {QKeySequence(QStringLiteral("F2"))}},
        {window.acDelete, "acDelete", "&Delete", {QKeySequence(QStringLiteral("Del"))}},
        {window.acSaveSelected, "acSaveSelected", "Save Selected", {QKeySequence(QStringLiteral("F9"))}},
        {window.acExpand, "acExpand", "Expand Tree", {QKeySequence(QStringLiteral("F4"))}},
        {window.acCollapse, "acCollapse", "Collapse Tree", {QKeySequence(QStringLiteral("F3"))}},
        {window.acMove, "acMove", "&Move", {QKeySequence(QStringLiteral("F5"))}},
        {window.acCut, "acCut", "Cut", {QKeySequence(QStringLiteral("Ctrl+X"))}},
        {window.acPaste, "acPaste", "Paste", {QKeySequence(QStringLiteral("Ctrl+V"))}},
        {window.acSort, "acSort", "Sort", {QKeySequence(QStringLiteral("F6"))}},
        {window.acsearch, "acsearch", "Search", {QKeySequence(QStringLiteral("Ctrl+F"))}},
        {window.acView, "acView", "View", {}},
    };
    for (const auto &c : commands) {
        EXPECT_EQ(c.action->objectName().toStdString(), c.name);
        EXPECT_EQ(c.action->text().toStdString(), c.caption) << c.name;
        // shortcuts() is compared as a whole list, so the order of the keys counts: for acOpen,
        // Ctrl+U must come before Ctrl+F3.
        EXPECT_EQ(c.action->shortcuts(), c.keys) << c.name;
    }
    // Of all the commands, only Sort and Search are checked as toggles.
    EXPECT_TRUE(window.acSort->isCheckable() && window.acsearch->isCheckable());
}

// The window's texts are read and written by walking its named components:
// each must carry its tag, and those of tag 0 must come in the order of a
// language file.
TEST_F(MainWindowTest, ComponentInventoryForTheTranslator)
{
    TfrmMain &window = Window();
    QStringList names;
    std::map<QString, int> tags;
    // names keeps the order in which components() yields them, for the sequence check below. tags
    // maps each name to its tag property read as an int.
    for (const QObject *component : window.components()) {
        ASSERT_FALSE(component->objectName().isEmpty());
        ASSERT_TRUE(component->property("tag").isValid()) << component->objectName().toStdString();
        // The map is looked up before the insert below, so a second component carrying a name
        // already seen fails here.
        EXPECT_EQ(tags.count(component->objectName()), 0u)
            << "one name, one component: " << component->objectName().toStdString();
        names << component->objectName();
        tags[component->objectName()] = component->property("tag").toInt();
    }
    const QStringList leftAlone = {QStringLiteral("lblRight"),    QStringLiteral("treeSource"),
                                   QStringLiteral("treeDest"),    QStringLiteral("Panel1"),
                                   QStringLiteral("Edit1"),       QStringLiteral("tbMain"),
                                   QStringLiteral("btnNew"),      QStringLiteral("btnOpen"),
                                   QStringLiteral("btnSave"),     QStringLiteral("ToolButton4"),
                                   QStringLiteral("btnRemove"),   QStringLiteral("ToolButton7"),
                                   QStringLiteral("ToolButton5"), QStringLiteral("btnNewProvider"),
                                   QStringLiteral("btnRename"),   QStringLiteral("ToolButton1"),
                                   QStringLiteral("btnExpand"),   QStringLiteral("btnCollapse"),
                                   QStringLiteral("N12"),         QStringLiteral("N13"),
                                   QStringLiteral("N10"),         QStringLiteral("N7"),
                                   QStringLiteral("N6"),          QStringLiteral("lblLeft")};
    // tags[name] inserts 0 for a name never met, so a component missing from the window fails here
    // as tag 0 instead of passing unnoticed.
    for (const QString &name : leftAlone)
        EXPECT_EQ(tags[name], 1) << name.toStdString();

    const QStringList languageFileOrder = {QStringLiteral("ToolButton2"),
                                           QStringLiteral("ToolButton3"),
                                           QStringLiteral("ToolButton6"),
                                           QStringLiteral("ToolBar1"),
                                           QStringLiteral("MenuChannnelList"),
                                           QStringLiteral("Exit1"),
                                           QStringLiteral("MenuEntry"),
                                           QStringLiteral("Help1"),
                                           QStringLiteral("mnuLanguage"),
                                           QStringLiteral("Info1"),
                                           QStringLiteral("acNew"),
                                           QStringLiteral("acOpen"),
                                           QStringLiteral("acCloseSource"),
                                           QStringLiteral("acOpenDest"),
                                           QStringLiteral("acSaveDest"),
                                           QStringLiteral("acSaveAs"),
                                           QStringLiteral("acNewGroup"),
                                           QStringLiteral("acRename"),
                                           QStringLiteral("acDelete"),
                                           QStringLiteral("acSaveSelected"),
                                           QStringLiteral("acExpand"),
                                           QStringLiteral("acCollapse"),
                                           QStringLiteral("acMove"),
                                           QStringLiteral("acCut"),
                                           QStringLiteral("acPaste"),
                                           QStringLiteral("acSort"),
                                           QStringLiteral("acsearch"),
                                           QStringLiteral("acView")};
    // The order check starts from lblLeft's position, so the first language-file name must come
    // after lblLeft and each later name after the one before it. indexOf gives -1 for an absent
    // name, which never passes the greater-than check.
    qsizetype previous = names.indexOf(QStringLiteral("lblLeft"));
    for (const QString &name : languageFileOrder) {
        EXPECT_EQ(tags[name], 0) << name.toStdString();
        const qsizetype at = names.indexOf(name);
        EXPECT_GT(at, previous) << name.toStdString() << " comes later";
        previous = at;
    }
    // Besides the order, one tool button's text and the toolbar's title are pinned to literal
    // values.
    EXPECT_EQ(window.tbMain->findChild<QWidget *>(QStringLiteral("ToolButton2"))->property("text"),
              QStringLiteral("Cut"));
    EXPECT_EQ(window.ToolBar1->windowTitle(), QStringLiteral("ToolBar1"));
}

TEST_F(MainWindowTest, ListOnTheCommandLineGoesToTheSource)
{
    // A list path passed to Window is loaded into the source at start-up. The label then keeps its
    // bare caption with no path, unlike a list opened through acOpen in the next test.
    const QString list = files.write("start.dat", BinaryListBytes({SatChannel("Astra", "News", "ZDF")}));
    TfrmMain &window = Window(list);
    EXPECT_EQ(window.sourceTree().topLevel(0)->data.Name, QStringLiteral("Astra"));
    EXPECT_EQ(Text(window.lblLeft), "Source Channellist");
    EXPECT_TRUE(window.acCloseSource->isEnabled());
}

TEST_F(MainWindowTest, OpenSourcelistShowsThePathAndFocusesTheFirstRoot)
{
    TfrmMain &window = Window();
    const QString list = files.write(
        "in.dat", BinaryListBytes({SatChannel("Astra", "News", "ZDF"), SatChannel("Hotbird", "News", "RAI")}));
    openAnswers = {list};
    // The destination is made active first, to show that opening a source switches the active pane
    // back to the source.
    window.SetActivePane(TfrmMain::TPane::Destination);
    Trigger(window.acOpen);
    // openTitles records the titles of the open dialogs the window showed.
    EXPECT_EQ(openTitles.value(0).toStdString(), "Select the Source Channellist file");
    EXPECT_EQ(window.lblLeft->text(), QStringLiteral("Source Channellist: ") + list);
    EXPECT_FALSE(window.IsDestinationActive());
    ChannelTree &source = window.sourceTree();
    EXPECT_EQ(source.selectedNodes(), std::vector<TNode *>{source.topLevel(0)});
    EXPECT_EQ(source.focusedNode(), source.topLevel(0));

    // A file that is not a channel list raises the Wrong Channelfile message and empties the
    // source. The label still ends with the bad file's path.
    openAnswers = {files.write("bad.dat", "no list")};
    Trigger(window.acOpen);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Wrong Channelfile")});
    EXPECT_TRUE(source.isEmpty());
    EXPECT_TRUE(window.lblLeft->text().endsWith(QStringLiteral("bad.dat")));

    openAnswers = {};
    Trigger(window.acOpen); // cancelled: nothing changes
    EXPECT_TRUE(window.lblLeft->text().endsWith(QStringLiteral("bad.dat")));
}

TEST_F(MainWindowTest, OpenDestinationlistThatDoesNotExist)
{
    TfrmMain &window = Window();
    // files.path only builds a path in the temporary folder and writes nothing, so the window is
    // asked to open a name that does not exist.
    const QString missing = files.path("missing.dat");
    openAnswers = {missing};
    Trigger(window.acOpenDest);
    // runUpdateHandlers refreshes action states now instead of waiting for the window to go idle.
    window.runUpdateHandlers();
    EXPECT_TRUE(window.destinationTree().isEmpty());
    EXPECT_EQ(window.lblRight->text(), QStringLiteral("Destination Channellist: ") + missing);
    EXPECT_EQ(window.destinationFileName(), missing);
    // A missing file leaves an empty destination that still has a file name. Save is enabled by
    // that name, while Save As is disabled because the tree is empty.
    EXPECT_TRUE(window.acSaveDest->isEnabled());
    EXPECT_FALSE(window.acSaveAs->isEnabled());
    Trigger(window.acSaveDest);
    EXPECT_FALSE(QFile::exists(missing)) << "an empty list writes nothing";
}

TEST_F(MainWindowTest, SaveAsGivesTheNameTheTypesExtension)
{
    TfrmMain &window = Window();
    // typed is the name the user enters and type is the chosen filter. saved is the file actually
    // written, whose extension comes from the type and replaces any typed one: list becomes
    // list.dat, list.txt becomes list.csv and sel.dat becomes sel.ini. The binary start is split
    // after \x04 because a hex escape would otherwise swallow the following B2C2.
    const struct {
        const char *typed;
        TSaveType type;
        const char *saved;
        QByteArray start;
    } cases[] = {
        {"list", TSaveType::Binary, "list.dat",
         "\x04"
         "B2C2"},
        {"list.txt", TSaveType::TabSeparated, "list.csv", "Root\tCategory"},
        {"sel.dat", TSaveType::Ini, "sel.ini", "[Channel0]"},
    };
    // The destination is opened from a file first, so a list with a channel exists to be saved.
    const QString source = files.write("in.dat", BinaryListBytes({SatChannel("Astra", "News", "ZDF")}));
    openAnswers = {source};
    Trigger(window.acOpenDest);
    for (const auto &c : cases) {
        // Only the name and the type of the dialog answer are filled; the title and folder are
        // left empty.
        saveAnswers = {TSaveFileRequest{QString(), QString(), files.path(c.typed), c.type}};
        Trigger(window.acSaveAs);
        const QString saved = files.path(c.saved);
        EXPECT_TRUE(TTempFolder::read(saved).startsWith(c.start)) << c.saved;
        EXPECT_EQ(window.destinationFileName(), saved);
        EXPECT_EQ(window.lblRight->text(), QStringLiteral("Destination Channellist: ") + saved);
        EXPECT_EQ(window.destinationTree().selectedCount(), 0) << "nothing stays selected";
    }
    EXPECT_TRUE(questions.isEmpty()) << "no file was there to replace";
    // offered records each request the window made of the save dialog. The first one proposes
    // channels.dat under the destination title, even though the destination was opened from
    // in.dat.
    EXPECT_EQ(offered.front().fileName, QStringLiteral("channels.dat")) << "the first offer";
    EXPECT_EQ(offered.front().title.toStdString(), "Select the Destination Channellist file");
}

TEST_F(MainWindowTest, SaveAsAsksBeforeReplacingTheFileItWrites)
{
    TfrmMain &window = Window();
    openAnswers = {files.write("in.dat", BinaryListBytes({SatChannel("Astra", "News", "ZDF")}))};
    Trigger(window.acOpenDest);
    // The name as typed is no file: the one the type's extension makes is.
    const struct {
        const char *typed;
        TSaveType type;
        const char *written;
        QByteArray start;
    } cases[] = {
        {"list", TSaveType::Binary, "list.dat", BinaryFileHeader()},
        {"list.txt", TSaveType::TabSeparated, "list.csv", "Root\t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        // The file holding keep me sits at the name the type's extension produces. The question
        // must be about that file, even though a different name was typed.
        const QString written = files.write(c.written, "keep me");
        const TSaveFileRequest answer{QString(), QString(), files.path(c.typed), c.type};
        const QString question =
            QStringLiteral("Quillane: %1 already exists.\nDo you want to replace it?").arg(QLatin1String(c.written));

        // No: back to the dialog, which is then cancelled.
        const QString opened = window.destinationFileName();
        const QString title = window.lblRight->text();
        questions.clear();
        offered.clear();
        saveAnswers = {answer};
        // Answering No reopens the dialog. With saveAnswers then used up, that dialog is
        // cancelled, so offered holds two requests and neither the file on disk nor the window
        // changes.
        questionAnswers = {false};
        Trigger(window.acSaveAs);
        EXPECT_EQ(questions, QStringList{question});
        EXPECT_EQ(offered.size(), 2u);
        EXPECT_EQ(TTempFolder::read(written), "keep me");
        EXPECT_EQ(window.destinationFileName(), opened);
        EXPECT_EQ(window.lblRight->text(), title);

        questions.clear();
        saveAnswers = {answer};
        // Answering Yes overwrites the file with the type's content and makes it the destination's
        // file name.
        questionAnswers = {true};
        Trigger(window.acSaveAs);
        EXPECT_EQ(questions, QStringList{question});
        EXPECT_TRUE(TTempFolder::read(written).startsWith(c.start));
        EXPECT_EQ(window.destinationFileName(), written);
    }
}

TEST_F(MainWindowTest, SaveWritesWhatOpenDestinationlistReadsBack)
{
    // A reference tree is loaded straight from bytes, outside the window. It holds a channel, an
    // audio track of that channel and a radio channel on a second root.
    ChannelTree list;
    const TChannelRecord zdf = SatChannel("Astra", "News", "ZDF", 1);
    LoadChannelList(files.write("in.dat",
                                BinaryListBytes({zdf, AudioTrackOf(zdf, "ZDF eng", 120),
                                                 RadioChannel("Hotbird", "Radio", "RAI", 2)})),
                    list);
    list.selectAll();
    // Each file in the format its name is written in; the window opens it,
    // a change is saved into it, and the file opens with the change.
    const struct {
        // Each name is paired with the format its content is encoded in. The window must open and
        // save every one of them: lower-case, upper-case and mixed-case extensions, no extension,
        // extensions only close to a known one, and names with more than one dot.
        const char *name;
        TSaveFormat format;
    } cases[] = {
        {"x.dat", TSaveFormat::Binary},        {"x", TSaveFormat::Binary},
        {"x.DAT", TSaveFormat::Binary},        {"x.INI", TSaveFormat::Ini},
        {"x.Csv", TSaveFormat::TabSeparated},  {"x.TXT", TSaveFormat::Ini},
        {"x.in", TSaveFormat::Binary},         {"x.c", TSaveFormat::Binary},
        {"x.tx", TSaveFormat::Binary},         {"a.b.ini", TSaveFormat::Ini},
        {"list.csv.dat", TSaveFormat::Binary},
    };
    TfrmMain &window = Window();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSaveSummary summary;
        // The encoder fills summary; it is not checked here.
        const QString path = files.write(c.name, EncodeChannelList(c.format, list, summary));
        openAnswers = {path};
        Trigger(window.acOpenDest);
        ChannelTree &dest = window.destinationTree();
        // ASSERT ends this case if loading through the window already differs from the reference,
        // so the change check below only runs after a faithful load.
        ASSERT_EQ(Image(dest), Image(list));
        // The root is renamed directly on the node's data, without a command. runUpdateHandlers
        // then refreshes the action states before Save is triggered.
        dest.topLevel(0)->data.Name = QStringLiteral("Changed");
        const TTreeImage changed = Image(dest);
        window.runUpdateHandlers();
        Trigger(window.acSaveDest);
        openAnswers = {path};
        Trigger(window.acOpenDest);
        // Reopening the same path must give back the renamed tree, so every format has to
        // round-trip the change.
        EXPECT_EQ(Image(window.destinationTree()), changed);
    }
    // None of the formats may raise a message, an error or a question.
    EXPECT_TRUE(messages.isEmpty() && errors.isEmpty() && questions.isEmpty());
}

TEST_F(MainWindowTest, FailedSaveShowsTheErrorAndKeepsGoing)
{
    TfrmMain &window = Window();
    // A folder that does not exist makes the write fail. The reported error begins with the path
    // including the .dat that the binary type adds, followed by a colon and a space.
    saveAnswers = {TSaveFileRequest{QString(), QString(), files.path("no/folder/list"), TSaveType::Binary}};
    Trigger(window.acSaveAs);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().startsWith(files.path("no/folder/list.dat") + QStringLiteral(": ")));
    EXPECT_EQ(window.destinationTree().selectedCount(), 0);
    Trigger(window.acNew); // alive
    EXPECT_EQ(window.destinationTree().topLevelCount(), 1);

    // A disk that fills up during Save: the list on disk stays as it was.
    std::vector<TChannelRecord> records;
    // One hundred channels make a binary list large enough that writing it runs past the 4096-byte
    // limit set below.
    for (int i = 0; i < 100; ++i)
        records.push_back(SatChannel("Astra", "News", QByteArray("Channel ").append(QByteArray::number(i)).constData(),
                                     quint16(i + 1)));
    const QByteArray old = BinaryListBytes(records);
    openAnswers = {files.write("full.dat", old)};
    Trigger(window.acOpenDest);
    window.destinationTree().topLevel(0)->data.Name = QStringLiteral("Changed");
    window.runUpdateHandlers();
    {
        // The limit lives only as long as this block, so the save after it runs without the limit.
        TFileSizeLimit fullDisk(4096);
        Trigger(window.acSaveDest);
    }
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.back().startsWith(files.path("full.dat") + QStringLiteral(": ")));
    // After the failed save, the file still holds exactly its old bytes.
    EXPECT_EQ(TTempFolder::read(files.path("full.dat")), old);
    Trigger(window.acSaveDest);
    EXPECT_TRUE(TTempFolder::read(files.path("full.dat")).contains("Changed")) << "alive, and the next save works";
}

TEST_F(MainWindowTest, NewAndCloseSourcelist)
{
    TfrmMain &window = Window();
    openAnswers = {files.write("a.dat", BinaryListBytes({SatChannel("A", "B", "C")})),
                   files.write("b.dat", BinaryListBytes({SatChannel("D", "E", "F")}))};
    Trigger(window.acOpen);
    Trigger(window.acOpenDest);
    // acNew replaces the opened destination with the default new list and drops its file name, so
    // Save is disabled and the label loses its path.
    Trigger(window.acNew);
    window.runUpdateHandlers();
    EXPECT_EQ(Outline(window.destinationTree()), "0 New Root\n  1 Video\n  2 Audio\n");
    EXPECT_TRUE(window.destinationFileName().isEmpty());
    EXPECT_FALSE(window.acSaveDest->isEnabled());
    EXPECT_EQ(Text(window.lblRight), "Destination Channellist");

    // Closing the source empties its tree, resets its label and disables Close Sourcelist.
    Trigger(window.acCloseSource);
    window.runUpdateHandlers();
    EXPECT_TRUE(window.sourceTree().isEmpty());
    EXPECT_EQ(Text(window.lblLeft), "Source Channellist");
    EXPECT_FALSE(window.acCloseSource->isEnabled());
}

TEST_F(MainWindowTest, SaveSelectedWritesExactlyTheSelection)
{
    TfrmMain &window = Window();
    openAnswers = {files.write(
        "d.dat",
        BinaryListBytes({SatChannel("R", "C", "a", 1), SatChannel("R", "C", "b", 2), SatChannel("R", "C", "c", 3)}))};
    Trigger(window.acOpenDest);
    ChannelTree &dest = window.destinationTree();
    // Save Selected is enabled only when the first selected node is a channel. With nothing
    // selected it stays off, and with a root alone it stays off too.
    dest.clearSelection();
    window.runUpdateHandlers();
    EXPECT_FALSE(window.acSaveSelected->isEnabled());
    dest.setSelected(NodeAt(dest, {0}), true);
    window.runUpdateHandlers();
    EXPECT_FALSE(window.acSaveSelected->isEnabled()) << "the first selected node must be a channel";
    dest.clearSelection();
    // The two paths lead to the third and first channels, named c and a, selected in reverse
    // order. The file must hold exactly those two channels.
    dest.setSelected(NodeAt(dest, {0, 0, 0, 2}), true);
    dest.setSelected(NodeAt(dest, {0, 0, 0, 0}), true);
    window.runUpdateHandlers();
    ASSERT_TRUE(window.acSaveSelected->isEnabled());

    // The same question before replacing a file: No keeps it.
    const TSaveFileRequest answer{QString(), QString(), files.path("selection"), TSaveType::Ini};
    files.write("selection.ini", "keep me");
    saveAnswers = {answer};
    questionAnswers = {false};
    Trigger(window.acSaveSelected);
    // questions builds up across triggers, so its count goes from 1 to 2.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(TTempFolder::read(files.path("selection.ini")), "keep me");

    saveAnswers = {answer};
    questionAnswers = {true};
    const QString before = window.destinationFileName();
    Trigger(window.acSaveSelected);
    EXPECT_EQ(questions.size(), 2);
    // The second request proposes the name and type that the previous answer chose.
    EXPECT_EQ(offered.back().fileName, QStringLiteral("selection.ini"));
    EXPECT_EQ(offered.back().type, TSaveType::Ini);
    const QByteArray saved = TTempFolder::read(files.path("selection.ini"));
    // The INI output has one section per saved channel, and its lines end in CRLF.
    EXPECT_EQ(saved.count("[Channel"), 2);
    EXPECT_TRUE(saved.contains("Name=a\r\n") && saved.contains("Name=c\r\n"));
    // Saving a selection leaves the destination's file name unchanged.
    EXPECT_EQ(window.destinationFileName(), before);
}

TEST_F(MainWindowTest, DroppedFileLoadsIntoTheSource)
{
    TfrmMain &window = Window();
    const QString first = files.write("first.dat", BinaryListBytes({SatChannel("First", "C", "n")}));
    const QString second = files.write("second.dat", BinaryListBytes({SatChannel("Second", "C", "n")}));
    // Only local files are loaded. The remote URL is skipped, and of the two local files the first
    // ends up in the source, while the destination stays the new list.
    window.loadDroppedFiles({QUrl(QStringLiteral("https://example.invalid/x.dat")), QUrl::fromLocalFile(first),
                             QUrl::fromLocalFile(second)});
    EXPECT_EQ(window.sourceTree().topLevel(0)->data.Name, QStringLiteral("First"));
    EXPECT_EQ(Text(window.lblLeft), "Source Channellist");
    EXPECT_EQ(Outline(window.destinationTree()), "0 New Root\n  1 Video\n  2 Audio\n");
}

TEST_F(MainWindowTest, ActivePaneFollowsMouseFocusAndTab)
{
    TfrmMain &window = Window();
    // A click on a tree's viewport makes that pane the active one.
    QTest::mouseClick(window.treeDest->viewport(), Qt::LeftButton);
    EXPECT_TRUE(window.IsDestinationActive());
    QTest::mouseClick(window.treeSource->viewport(), Qt::LeftButton);
    EXPECT_FALSE(window.IsDestinationActive());

    // With the window focused, Tab moves the active pane to the other side. The active label's
    // background colour moves with it, so after the second Tab the left label has the colour the
    // right one had after the first.
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(window.IsDestinationActive());
    const QColor active = window.lblRight->palette().color(QPalette::Window);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_FALSE(window.IsDestinationActive());
    EXPECT_EQ(window.lblLeft->palette().color(QPalette::Window), active);
}

TEST_F(MainWindowTest, UpdateHandlersRunWhenTheWindowGoesIdle)
{
    TfrmMain &window = Window();
    ASSERT_TRUE(window.acSaveAs->isEnabled());
    window.destinationTree().clear(); // no command: only the tree's own signal
    EXPECT_TRUE(window.acSaveAs->isEnabled()) << "not before the window is idle";
    // processEvents lets the window go idle, where the update handlers run and disable Save As for
    // the emptied tree.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.acSaveAs->isEnabled());
}

TEST_F(MainWindowTest, ExpandAndCollapseTheActivePane)
{
    TfrmMain &window = Window();
    // Expand and Collapse act on the active pane. The test checks both the view's expanded state
    // and the node's own flag.
    window.SetActivePane(TfrmMain::TPane::Destination);
    Trigger(window.acExpand);
    ChannelTree &dest = window.destinationTree();
    EXPECT_TRUE(window.treeDest->isExpanded(dest.index(0, 0)));
    EXPECT_TRUE(dest.topLevel(0)->isExpanded());
    Trigger(window.acCollapse);
    EXPECT_FALSE(window.treeDest->isExpanded(dest.index(0, 0)));
}

} // namespace

namespace {

TEST(SaveDialog, AnotherTypeChangesTheExtensionInTheNameBox)
{
    TTempFolder folder;
    QFileDialog dialog;
    // The dialog is kept to Qt's own widgets, so its name box exists as a QLineEdit named
    // fileNameEdit.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    PrepareSaveDialog(
        dialog,
        TSaveFileRequest{QStringLiteral("title"), folder.path(""), QStringLiteral("channels.dat"), TSaveType::Binary});
    const struct {
        const char *filter;
        const char *name;
    } cases[] = {{"Inifile (*.ini)", "channels.ini"},
                 {"CVSfile (*.csv)", "channels.csv"},
                 {"Channelfile (*.dat)", "channels.dat"}};
    for (const auto &c : cases) {
        // Emitting filterSelected directly acts as if the user picked a type. The name's extension
        // follows each filter, from .dat to .ini, then .csv and back to .dat.
        Q_EMIT dialog.filterSelected(QString::fromLatin1(c.filter));
        ASSERT_FALSE(dialog.selectedFiles().isEmpty());
        EXPECT_EQ(QFileInfo(dialog.selectedFiles().constFirst()).fileName().toStdString(), c.name) << c.filter;
    }
    // An empty name box stays empty.
    auto *nameBox = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameBox, nullptr);
    nameBox->clear();
    for (const auto &c : cases) {
        Q_EMIT dialog.filterSelected(QString::fromLatin1(c.filter));
        EXPECT_EQ(nameBox->text().toStdString(), "") << c.filter;
    }
    // The dialog leaves overwrite confirmation to the window, which asks about the name it
    // actually writes.
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite)) << "the window asks about the name it writes";
    // The dot in the folder a.b does not count as an extension, so list has none and gains .ini.
    EXPECT_EQ(WithSaveTypeExtension(QStringLiteral("/a.b/list"), TSaveType::Ini), QStringLiteral("/a.b/list.ini"));
}

} // namespace
