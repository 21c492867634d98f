// What desktop users expect beyond the commands: the recent lists, the
// folder the dialogs start in, the status bar's counts, the usual keys.

#include "ListsWindowTest.h"

#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

namespace {

class DesktopWindowTest : public ListsWindowTest {
protected:
    // The settings file lies beside the program from the first start on.
    DesktopWindowTest() { QDir().mkpath(files.path("program")); }

    // Reads the entries of the recent-lists menu in menu order. The tests expect each entry to
    // carry an accelerator prefix such as "&1 " before the full path, with the most recent first.
    static QStringList RecentItems(const TfrmMain &window)
    {
        QStringList items;
        for (const QAction *item : window.mnuRecent->actions())
            items << item->text();
        return items;
    }
    // The number is zero-based, so 2 picks the third entry. There is no range check, so callers
    // read the count first.
    static void ChooseRecent(TfrmMain &window, int number) { window.mnuRecent->actions().at(number)->trigger(); }
};

TEST_F(DesktopWindowTest, ListsOpenedOrSavedComeBackFromTheRecentLists)
{
    TfrmMain &window = Lists(); // source.dat into the source pane, dest.dat into the destination
    const QString source = files.path("source.dat");
    const QString destination = files.path("dest.dat");
    // Lists() opened source.dat before dest.dat, so dest.dat is newest and gets &1.
    EXPECT_EQ(RecentItems(window), (QStringList{QStringLiteral("&1 ") + destination, QStringLiteral("&2 ") + source}));

    const QString saved = files.path("saved.dat");
    TSaveFileRequest answer;
    answer.fileName = saved;
    saveAnswers = {answer};
    Trigger(window.acSaveAs);
    // Save As puts the saved file at the front, ahead of dest.dat and source.dat.
    EXPECT_EQ(window.recentLists().lists().front().path, saved);

    // A new start reads them from the settings file.
    EndWithoutClosing();
    TfrmMain &restarted = Window();
    // After the restart the order is saved, dest, source, read back from the settings file.
    ASSERT_EQ(RecentItems(restarted).size(), 3);
    // Index 2 is the oldest of the three, source.dat.
    ChooseRecent(restarted, 2); // source.dat, into the source pane
    EXPECT_TRUE(Find(restarted.sourceTree(), "K1"));
    EXPECT_EQ(restarted.recentLists().lists().front().path, source) << "chosen, it goes to the front";
    // Choosing source.dat moved it to the front, so the order is now source, saved, dest, and
    // index 1 is saved.dat.
    ChooseRecent(restarted, 1); // saved.dat, into the destination pane
    EXPECT_TRUE(Find(restarted.destinationTree(), "M1"));
    EXPECT_EQ(restarted.destinationFileName(), saved);

    // A list gone since is taken off, with a message.
    ASSERT_TRUE(QFile::remove(destination));
    messages.clear();
    // The menu is read again on each round because choosing the missing entry removes it. The
    // bound drops from 3 to 2 while the loop runs.
    for (int i = 0; i < RecentItems(restarted).size(); ++i) {
        if (RecentItems(restarted).at(i).endsWith(QStringLiteral("dest.dat")))
            ChooseRecent(restarted, i);
    }
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("The list ") + destination
                          + QStringLiteral(" is no longer there. It was taken off the recent lists.")});
    // Three entries, less the one for the removed dest.dat.
    EXPECT_EQ(RecentItems(restarted).size(), 2);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DesktopWindowTest, TheDialogsStartInTheFolderOfTheListUsedLast)
{
    TfrmMain &window = Window();
    QDir().mkpath(files.path("lists"));
    const QString list = files.write("lists/one.dat", BinaryListBytes({SatChannel("A", "B", "C")}));
    openAnswers = {list};
    Trigger(window.acOpen);
    saveAnswers = {};
    // With no save answer queued, the dialog counts as cancelled. The folder it was given is still
    // recorded in offered.
    Trigger(window.acSaveAs); // cancelled: only the folder it offered counts
    ASSERT_FALSE(offered.empty());
    // The folder is expected with a trailing slash.
    EXPECT_EQ(offered.back().folder, files.path("lists/"));
}

TEST_F(DesktopWindowTest, TheStatusBarCountsTheChannelsOfEachListAndTheSelection)
{
    TfrmMain &window = Lists();
    // The status text is set by the update handlers, so they must run before it is read.
    window.runUpdateHandlers();
    const QString counts = window.statusText();
    EXPECT_EQ(counts.toStdString(), "Source list: 4 channels    Destination list: 1 channels    Selected: 1")
        << "the first node of the list opened last is selected";
    window.SetActivePane(TfrmMain::TPane::Source);
    Select(window.sourceTree(), {"K1", "K2"});
    Select(window.destinationTree(), {"Movies"});
    // Moving K1 and K2 into Movies takes the source count from 4 to 2 and the destination count
    // from 1 to 3.
    Trigger(window.acMove);
    window.runUpdateHandlers();
    EXPECT_EQ(window.statusText().toStdString(),
              "Source list: 2 channels    Destination list: 3 channels    Selected: 1");
    EXPECT_TRUE(window.statusBar()->isVisible());
    bool shown = false;
    // The text must also be on a label inside the status bar, not only returned by statusText().
    for (const QLabel *label : window.statusBar()->findChildren<QLabel *>())
        shown = shown || label->text() == window.statusText();
    EXPECT_TRUE(shown);
}

TEST_F(DesktopWindowTest, EscClosesTheSearchStripAndCtrlQQuits)
{
    TfrmMain &window = Lists();
    window.activateWindow();
    Trigger(window.acsearch);
    ASSERT_TRUE(window.Panel1->isVisible());
    QTest::keyClicks(window.Edit1, QStringLiteral("K1"));
    // One Escape on the search edit hides the strip, unchecks acsearch and empties the typed text.
    QTest::keyClick(window.Edit1, Qt::Key_Escape);
    EXPECT_FALSE(window.Panel1->isVisible());
    EXPECT_FALSE(window.acsearch->isChecked());
    EXPECT_TRUE(window.Edit1->text().isEmpty());

    // The key goes to the window itself. No question answer is queued, so closing must not need
    // one.
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible()) << "nothing unsaved: it closes without a question";
}

TEST_F(DesktopWindowTest, AListNamedAtStartIsOpenedOrWhyNotIsSaid)
{
    const QString good = files.write("good.dat", BinaryListBytes({SatChannel("A", "B", "C")}));
    // Three start-up cases. A missing file gives an error with its path and the system's reason.
    // Content that is not a list gives a message. A good file opens.
    const struct {
        QString list;
        QStringList messages;
        QStringList errors;
        bool opened;
    } cases[] = {
        {files.path("missing.dat"),
         {},
         {files.path("missing.dat") + QStringLiteral(": No such file or directory")},
         false},
        {files.write("bad.dat", "not a channel list"), {QStringLiteral("Wrong Channelfile")}, {}, false},
        {good, {}, {}, true},
    };
    for (const auto &c : cases) {
        messages.clear();
        errors.clear();
        // Window(path) starts with a list named at start-up. Messages and errors were cleared just
        // before, so each case sees only its own.
        TfrmMain &window = Window(c.list);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(!window.sourceTree().isEmpty(), c.opened);
        // Only a list that opened becomes the front entry of the recent lists.
        EXPECT_EQ(!window.recentLists().lists().empty() && window.recentLists().lists().front().path == c.list,
                  c.opened)
            << "an opened list is one of the recent lists, and the dialogs start in its folder";
    }
}

} // namespace
