// Undo and Redo through the window, and the question before unsaved changes
// of the destination list are lost.

#include "ListsWindowTest.h"

#include "channels/AtomicFile.h"
#include "tree/EditRules.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTest>

#include <cerrno>
#include <optional>

namespace {

// Adds helpers that capture both lists and perform one fixed edit on the window that
// ListsWindowTest's Lists() returns.
class UndoWindowTest : public ListsWindowTest {
protected:
    // Both lists as text, with their selections.
    static std::string Texts(TfrmMain &window)
    {
        std::string text;
        // The source comes first, then the destination, each followed by its selected names and a
        // "--" line. One string comparison then covers structure and selection of both lists.
        for (const ChannelTree *tree : {&window.sourceTree(), &window.destinationTree()}) {
            text += Outline(*tree);
            for (const TNode *node : tree->selectedNodes())
                text += "selected " + node->data.Name.toStdString() + '\n';
            text += "--\n";
        }
        return text;
    }

    // F5 of K1 from the source list into Movies: an edit of both lists.
    void MoveK1IntoMovies(TfrmMain &window)
    {
        // With the source pane active, acMove moves the source selection into the node selected in
        // the destination.
        window.SetActivePane(TfrmMain::TPane::Source);
        Select(window.sourceTree(), {"K1"});
        Select(window.destinationTree(), {"Movies"});
        Trigger(window.acMove);
    }

    // The caption the menus show for a command, after the idle update.
    static std::string Caption(TfrmMain &window, QAction *action)
    {
        // Captions such as "Undo Move" change only when the update handlers run, so they run
        // first.
        window.runUpdateHandlers();
        return action->text().toStdString();
    }
};

TEST_F(UndoWindowTest, EveryKindOfEditIsTakenBackAndDoneAgain)
{
    TfrmMain &window = Lists();
    // A fresh window has nothing to undo or redo.
    EXPECT_FALSE(window.acUndo->isEnabled() || window.acRedo->isEnabled());
    // The lists as each edit found them, with the user's selection, and as
    // it left them.
    std::vector<std::string> before;
    std::vector<std::string> after;
    // names[i], before[i] and after[i] describe the same edit, in the order the edits were made.
    std::vector<std::string> names;
    const auto starting = [&] { before.push_back(Texts(window)); };
    const auto edited = [&](const QAction *command) {
        window.runUpdateHandlers();
        // The '&' accelerator is stripped, so the caption compares with the text the Undo caption
        // carries.
        const std::string name = command->text().remove(QLatin1Char('&')).toStdString();
        after.push_back(Texts(window));
        names.push_back(name);
        ASSERT_EQ(Caption(window, window.acUndo), "Undo " + name);
    };

    // Move with F5, from the source into the destination.
    window.SetActivePane(TfrmMain::TPane::Source);
    Select(window.sourceTree(), {"K1", "K2"});
    Select(window.destinationTree(), {"Movies"});
    starting();
    Trigger(window.acMove);
    edited(window.acMove);

    // A drop back into the source list.
    Select(window.destinationTree(), {"K1"});
    starting();
    // Dragging from the destination onto K3's caption in the source list is recorded as a Move.
    ASSERT_TRUE(Drag(window.destinationTree(), window.treeSource,
                     OnCaption(window.treeSource, Find(window.sourceTree(), "K3"))));
    edited(window.acMove);

    // Shift+Up in the destination list.
    window.treeDest->setFocus();
    Select(window.destinationTree(), {"K2"});
    // Shift+Up acts on the focused node, so K2 gets the focus as well as the selection.
    window.destinationTree().setFocusedNode(Find(window.destinationTree(), "K2"));
    starting();
    QTest::keyClick(window.treeDest, Qt::Key_Up, Qt::ShiftModifier);
    edited(window.acMove);

    // A rename in place.
    Select(window.destinationTree(), {"K2"});
    starting();
    Trigger(window.acRename);
    QLineEdit *editor = nullptr;
    // The editor is taken as the visible line edit among the tree's children; a hidden one is
    // passed over.
    for (QLineEdit *open : window.treeDest->findChildren<QLineEdit *>()) {
        if (open->isVisible())
            editor = open;
    }
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits queued
    edited(window.acRename);

    // New Group on the root, then Delete of the new category.
    Select(window.destinationTree(), {"Hotbird"});
    // The new group's place depends on the focused node, Video, while Hotbird is selected.
    window.destinationTree().setFocusedNode(Find(window.destinationTree(), "Video"));
    starting();
    Trigger(window.acNewGroup);
    edited(window.acNewGroup);
    // Delete acts on the active pane, so the destination is made active before Renamed is
    // selected.
    window.SetActivePane(TfrmMain::TPane::Destination);
    Select(window.destinationTree(), {"Renamed"});
    starting();
    Trigger(window.acDelete);
    edited(window.acDelete);

    // Undo runs newest first; "i-- > 0" counts an unsigned index down to 0 without wrapping, e.g.
    // 5 edits give i = 4, 3, 2, 1, 0.
    for (size_t i = names.size(); i-- > 0;) {
        ASSERT_EQ(Caption(window, window.acUndo), "Undo " + names[i]);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(Texts(window), before[i]) << "undo of " << names[i] << ' ' << i;
    }
    // With nothing left to undo, the caption is the bare word.
    EXPECT_EQ(Caption(window, window.acUndo), "Undo");
    EXPECT_FALSE(window.acUndo->isEnabled());
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(Caption(window, window.acRedo), "Redo " + names[i]);
        // Redo runs oldest first and alternates shortcuts: Ctrl+Shift+Z for even i, Ctrl+Y for odd
        // i, so both are covered.
        QTest::keyClick(&window, i % 2 ? Qt::Key_Y : Qt::Key_Z,
                        i % 2 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_EQ(Texts(window), after[i]) << "redo of " << names[i] << ' ' << i;
    }
    window.runUpdateHandlers();
    EXPECT_FALSE(window.acRedo->isEnabled());
}

TEST_F(UndoWindowTest, ReplacingAListForgetsTheEdits)
{
    TfrmMain &window = Lists();
    MoveK1IntoMovies(window);
    window.runUpdateHandlers();
    EXPECT_TRUE(window.acUndo->isEnabled());
    // Closing the source list removes nodes the recorded steps refer to.
    Trigger(window.acCloseSource);
    window.runUpdateHandlers();
    EXPECT_FALSE(window.acUndo->isEnabled()) << "the nodes the steps name are gone";
    EXPECT_TRUE(window.isDestinationModified()) << "the moved channel is still unsaved";
}

// What the question does, for each command that would lose the changes and
// each answer, with the list changed or not.
TEST_F(UndoWindowTest, UnsavedChangesAreAskedAboutBeforeTheyAreLost)
{
    enum class TCommandKind { New, OpenDestination, Close };
    const struct {
        TCommandKind command;
        bool modified;
        std::optional<TSaveChanges> answer;
        bool saveFails;
        bool goesOn; // the command replaced the list or closed the window
        bool written;
    } cases[] = {
        {TCommandKind::New, false, std::nullopt, false, true, false},
        {TCommandKind::New, true, TSaveChanges::Cancel, false, false, false},
        {TCommandKind::New, true, TSaveChanges::Discard, false, true, false},
        {TCommandKind::New, true, TSaveChanges::Save, false, true, true},
        {TCommandKind::New, true, TSaveChanges::Save, true, false, false},
        {TCommandKind::OpenDestination, false, std::nullopt, false, true, false},
        {TCommandKind::OpenDestination, true, TSaveChanges::Cancel, false, false, false},
        {TCommandKind::OpenDestination, true, TSaveChanges::Discard, false, true, false},
        {TCommandKind::OpenDestination, true, TSaveChanges::Save, false, true, true},
        {TCommandKind::OpenDestination, true, TSaveChanges::Save, true, false, false},
        {TCommandKind::Close, false, std::nullopt, false, true, false},
        {TCommandKind::Close, true, TSaveChanges::Cancel, false, false, false},
        {TCommandKind::Close, true, TSaveChanges::Discard, false, true, false},
        {TCommandKind::Close, true, TSaveChanges::Save, false, true, true},
        {TCommandKind::Close, true, TSaveChanges::Save, true, false, false},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE("case " + std::to_string(number++));
        TfrmMain &window = Lists();
        const QString saved = window.destinationFileName();
        // The file's bytes before the command show afterwards whether anything was written.
        const QByteArray before = TTempFolder::read(saved);
        if (c.modified) {
            MoveK1IntoMovies(window);
        }
        window.runUpdateHandlers();
        EXPECT_EQ(window.isWindowModified(), c.modified);
        EXPECT_EQ(window.windowTitle().contains(QStringLiteral("dest.dat[*]")), c.modified)
            << window.windowTitle().toStdString();
        const std::string lists = Texts(window);
        const std::string outline = Outline(window.destinationTree());
        saveChangesQuestions.clear();
        // An answer is queued only where a question is expected; a question without one fails the
        // test through Answer.
        if (c.answer)
            saveChangesAnswers = {*c.answer};
        // The calls are kept so the failing rename below is undone after the command, in every
        // case.
        const TSaveCalls systemCalls = SaveCalls();
        if (c.saveFails) {
            // The rename fails with EIO after the new contents were written elsewhere; the file on
            // disk must stay as it was.
            SaveCalls().rename = [](const char *, const char *) {
                errno = EIO;
                return -1;
            };
        }
        // Queued for acOpenDest's file question. The list it names holds a channel "Other", whose
        // presence shows that the open went through.
        openAnswers = {files.write("other.dat", BinaryListBytes({SatChannel("X", "Y", "Other", 5)}))};

        bool wentOn = false;
        switch (c.command) {
        case TCommandKind::New:
            Trigger(window.acNew);
            // New empties the destination list, so the absence of M1 shows that it went on.
            wentOn = !Find(window.destinationTree(), "M1");
            break;
        case TCommandKind::OpenDestination:
            Trigger(window.acOpenDest);
            wentOn = Find(window.destinationTree(), "Other") != nullptr;
            break;
        // close() returns whether the window accepted being closed.
        case TCommandKind::Close: wentOn = window.close(); break;
        }
        SaveCalls() = systemCalls;
        EXPECT_EQ(saveChangesQuestions.size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(saveChangesQuestions.value(0), QStringLiteral("Save the changes to the destination list?"));
        }
        EXPECT_EQ(wentOn, c.goesOn);
        if (!c.goesOn) {
            // A save, also one that fails, leaves no node selected.
            EXPECT_EQ(c.saveFails ? Outline(window.destinationTree()) : Texts(window), c.saveFails ? outline : lists)
                << "everything stays as it was";
        }
        EXPECT_EQ(TTempFolder::read(saved) != before, c.written);
        EXPECT_EQ(errors.size(), c.saveFails ? 1 : 0);
        // Only after a successful save on close is the modified flag checked as cleared.
        if (c.written && c.command == TCommandKind::Close) {
            EXPECT_FALSE(window.isDestinationModified());
        }
        // The lists of questions and answers belong to the fixture and are emptied for the next
        // case.
        errors.clear();
        openAnswers.clear();
        saveChangesAnswers.clear();
    }
}

TEST_F(UndoWindowTest, UndoingBackToTheSavedStateMakesTheListUnmodified)
{
    TfrmMain &window = Lists();
    MoveK1IntoMovies(window);
    EXPECT_TRUE(window.isDestinationModified());
    Trigger(window.acSaveDest);
    EXPECT_FALSE(window.isDestinationModified());
    window.runUpdateHandlers();
    // Nothing is unsaved, so the title carries no file name or "[*]" marker.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillane")) << "as the caption alone";
    Trigger(window.acUndo);
    // Undoing past the saved state counts as a change again; redo returns to that state and clears
    // the flag.
    EXPECT_TRUE(window.isDestinationModified());
    Trigger(window.acRedo);
    EXPECT_FALSE(window.isDestinationModified()) << "back at the saved state";
}

} // namespace
