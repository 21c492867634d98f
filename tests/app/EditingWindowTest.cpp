// Moving and editing through the window: drags between and within the
// lists, Move, Cut and Paste, New Group, Rename, Delete and the keyboard moves.

#include "ListsWindowTest.h"

#include "../tree/TreeTestSupport.h"
#include "app/ChannelTreeView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QTest>

namespace {

// Uses the two lists of ListsWindowTest unchanged. Each test drives commands, drags and keys
// through the window and checks the trees and views afterwards.
class EditingWindowTest : public ListsWindowTest {};

TEST_F(EditingWindowTest, DragAChannelOntoACategoryOfTheOtherList)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    Select(source, {"K2"});
    TNode *k2 = Find(source, "K2");
    TNode *movies = Find(dest, "Movies");
    window.SetActivePane(TfrmMain::TPane::Source);
    // OnCaption gives a point on a node's text, so that node becomes the drop target. The result
    // of Drag is checked as whether the drop was taken. The refusals further down pass false as a
    // fourth argument.
    ASSERT_TRUE(Drag(source, window.treeDest, OnCaption(window.treeDest, movies)));
    // Dropped on a category, K2 is appended after its last child, M1.
    EXPECT_EQ(Children(movies), "M1 K2");
    EXPECT_EQ(Children(Find(source, "Kids")), "K1 K3");
    // The target category is expanded, so the moved channel can be seen.
    EXPECT_TRUE(window.treeDest->isExpanded(dest.indexOf(movies)));
    // The moved node becomes the destination's only selection, and the views must show the same
    // selection as the trees.
    EXPECT_EQ(dest.selectedNodes(), std::vector<TNode *>{k2});
    ExpectViewMirrorsSelection(window.treeDest);
    ExpectViewMirrorsSelection(window.treeSource);
    // If the source view still has a current index, it must point at a node the source still
    // holds, not at the moved K2.
    EXPECT_TRUE(!window.treeSource->currentIndex().isValid()
                || source.holds(source.nodeAt(window.treeSource->currentIndex())));

    // Back again, within one list, and refusals.
    Select(dest, {"K2"});
    // Dropped on a channel, the node goes in before it, so K2 ends up ahead of K1.
    EXPECT_TRUE(Drag(dest, window.treeSource, OnCaption(window.treeSource, Find(source, "K1"))));
    EXPECT_EQ(Children(Find(source, "Kids")), "K2 K1 K3");
    Select(source, {"K3"});
    // The same rule holds within one list: K3 goes before K2.
    EXPECT_TRUE(Drag(source, window.treeSource, OnCaption(window.treeSource, Find(source, "K2"))));
    EXPECT_EQ(Children(Find(source, "Kids")), "K3 K2 K1");
    EXPECT_EQ(source.selectedCount(), 0) << "a move within a list leaves nothing selected";

    Select(source, {"K1"});
    const QRect row = window.treeDest->visualRect(dest.indexOf(Find(dest, "M1")));
    // The top edge of a row lies between two rows. Adding 8 to the left keeps the point inside the
    // view horizontally.
    EXPECT_FALSE(Drag(source, window.treeDest, QPoint(row.left() + 8, row.top()), false)) << "between two rows";
    // A point at the right end of the row, beside the caption rather than on it.
    EXPECT_FALSE(Drag(source, window.treeDest, QPoint(row.right() - 2, row.center().y()), false)) << "beside it";
    EXPECT_FALSE(Drag(source, window.treeDest, QPoint(5, window.treeDest->viewport()->height() - 5), false))
        << "a channel on empty space";
    // The audio branch is found by either of two names, so the refusal holds whichever one the
    // list uses.
    EXPECT_FALSE(Drag(source, window.treeDest,
                      OnCaption(window.treeDest, Find(dest, "Radio") ? Find(dest, "Radio") : Find(dest, "Audio")),
                      false))
        << "a video channel onto the audio branch";
    Select(source, {"Kids"});
    EXPECT_FALSE(Drag(source, window.treeDest, OnCaption(window.treeDest, Find(dest, "M1")), false))
        << "a category onto a channel";
    // Video is a branch, and its flags lack the drag flag, so a drag cannot even start from it.
    EXPECT_FALSE(dest.flags(dest.indexOf(Find(dest, "Video"))) & Qt::ItemIsDragEnabled) << "branches never drag";
}

TEST_F(EditingWindowTest, DropRootsOnEmptySpace)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    Select(source, {"Astra"});
    // Dropped on empty space, the root Astra becomes the second top-level node, and the source is
    // left empty.
    ASSERT_TRUE(Drag(source, window.treeDest, QPoint(5, window.treeDest->viewport()->height() - 5)));
    EXPECT_EQ(window.destinationTree().topLevelCount(), 2);
    EXPECT_EQ(window.destinationTree().topLevel(1)->data.Name, QStringLiteral("Astra"));
    EXPECT_TRUE(source.isEmpty());
}

TEST_F(EditingWindowTest, MoveGoesToTheOnlySelectedNodeOfTheOtherList)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    window.SetActivePane(TfrmMain::TPane::Source);
    Select(source, {"K1", "K2"});
    Select(dest, {"Movies", "M1"});
    window.runUpdateHandlers();
    // With two nodes selected in the other list there is no single target, and Move stays
    // disabled.
    EXPECT_FALSE(window.acMove->isEnabled()) << "two selected there: only roots may go";
    Select(dest, {"Movies"});
    window.runUpdateHandlers();
    ASSERT_TRUE(window.acMove->isEnabled());
    Trigger(window.acMove);
    // The moved channels are appended in their order after M1.
    EXPECT_EQ(Children(Find(dest, "Movies")), "M1 K1 K2");
    TNode *k3 = Find(source, "K3");
    // After K1 and K2 leave Kids, the focus and the only selection go to K3, which is what remains
    // there.
    EXPECT_EQ(source.focusedNode(), k3);
    EXPECT_EQ(source.selectedNodes(), std::vector<TNode *>{k3});
    ExpectViewMirrorsSelection(window.treeSource);
    ExpectViewMirrorsSelection(window.treeDest);
    EXPECT_EQ(window.treeSource->currentIndex(), source.indexOf(k3));
}

TEST_F(EditingWindowTest, CutMarksTheSourceAndPasteMovesTheMarks)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    // The destination pane is active, yet the cut takes the source's selection.
    window.SetActivePane(TfrmMain::TPane::Destination);
    Select(source, {"K1", "K2"});
    Select(dest, {"Movies"});
    window.runUpdateHandlers();
    ASSERT_TRUE(window.acCut->isEnabled());
    Trigger(window.acCut);
    EXPECT_EQ(source.cutMarkedNodes(), (std::vector<TNode *>{Find(source, "K1"), Find(source, "K2")}));
    EXPECT_TRUE(window.treeSource->isCutPending());
    // The clipboard gets the names of the cut nodes, one per line.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("K1\nK2"));
    window.runUpdateHandlers();
    // Paste stays off while the destination pane is active. Further down, the same marks paste
    // once the source pane is active.
    EXPECT_FALSE(window.acPaste->isEnabled()) << "the destination holds no marks";

    Select(source, {"K3"});
    Trigger(window.acCut); // a second cut drops the marks of the first
    EXPECT_EQ(source.cutMarkedNodes(), std::vector<TNode *>{Find(source, "K3")});

    // The marks survive a drag within the source list.
    Select(source, {"K3"});
    // A drag within the source moves K3 but keeps its cut mark.
    ASSERT_TRUE(Drag(source, window.treeSource, OnCaption(window.treeSource, Find(source, "K1"))));
    EXPECT_EQ(Children(Find(source, "Kids")), "K3 K1 K2");
    EXPECT_EQ(source.cutMarkedNodes(), std::vector<TNode *>{Find(source, "K3")});

    window.SetActivePane(TfrmMain::TPane::Source);
    Select(dest, {"Movies"});
    window.runUpdateHandlers();
    ASSERT_TRUE(window.acPaste->isEnabled());
    Trigger(window.acPaste);
    // Paste moves the marked K3 into the node selected in the other list, after M1, and clears
    // both its mark and the pending cut.
    EXPECT_EQ(Children(Find(dest, "Movies")), "M1 K3");
    EXPECT_FALSE(Find(dest, "K3")->isCutMarked());
    EXPECT_FALSE(window.treeSource->isCutPending());
    window.runUpdateHandlers();
    EXPECT_FALSE(window.acPaste->isEnabled()) << "until the next cut";
}

TEST_F(EditingWindowTest, AnotherCopyToTheClipboardEndsTheCut)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    Select(source, {"K1"});
    window.runUpdateHandlers();
    Trigger(window.acCut);
    ASSERT_EQ(source.cutMarkCount(), 1);
    // Text put on the clipboard by anything else ends the cut. processEvents lets the clipboard
    // change reach the window before the check.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    QCoreApplication::processEvents();
    EXPECT_EQ(source.cutMarkCount(), 0);
    EXPECT_FALSE(window.treeSource->isCutPending());

    Trigger(window.acCut);
    // A fresh cut, then closing the source list, which holds the marks.
    Trigger(window.acCloseSource);
    EXPECT_FALSE(window.treeSource->isCutPending()) << "closing the list ends its cut";
}

TEST_F(EditingWindowTest, DeleteAsksInTheGivenCases)
{
    openAnswers = {};
    TfrmMain &window = Window();
    // Track is built as the audio track of Main, which the test then treats as a node with
    // children. Plain, Last and Extra have none.
    openAnswers = {files.write("d.dat",
                               BinaryListBytes({SatChannel("R", "C", "Plain", 1), SatChannel("R", "C", "Main", 2),
                                                AudioTrackOf(SatChannel("R", "C", "Main", 2), "Track", 201),
                                                SatChannel("R", "C", "Last", 3), SatChannel("R", "C", "Extra", 4)}))};
    Trigger(window.acOpenDest);
    ChannelTree &dest = window.destinationTree();
    window.SetActivePane(TfrmMain::TPane::Destination);

    Select(dest, {"Plain"});
    window.runUpdateHandlers();
    Trigger(window.acDelete);
    EXPECT_EQ(Find(dest, "Plain"), nullptr) << "no question for one node without children";
    EXPECT_TRUE(questions.isEmpty());
    // After Plain is deleted, the focus moves to the next node, Main.
    EXPECT_EQ(dest.focusedNode(), Find(dest, "Main"));

    Select(dest, {"Main"});
    // Answers are used in order: No for the first Delete, Yes for the second.
    questionAnswers = {false, true};
    window.runUpdateHandlers();
    Trigger(window.acDelete);
    EXPECT_NE(Find(dest, "Main"), nullptr) << "No keeps it";
    Trigger(window.acDelete);
    EXPECT_EQ(Find(dest, "Main"), nullptr);
    // Both questions carry the Delete caption and the text for a single node.
    EXPECT_EQ(questions, QStringList(2, QStringLiteral("Delete: Delete Selected Node?")));

    Select(dest, {"Last"});
    window.SetActivePane(TfrmMain::TPane::Source);
    window.runUpdateHandlers();
    // Delete is enabled here but does nothing, because the source pane is active.
    EXPECT_TRUE(window.acDelete->isEnabled());
    Trigger(window.acDelete);
    EXPECT_NE(Find(dest, "Last"), nullptr) << "Delete acts only with the destination pane active";

    window.SetActivePane(TfrmMain::TPane::Destination);
    Select(dest, {"Video", "Audio"});
    window.runUpdateHandlers();
    // When branches are selected, Delete is disabled.
    EXPECT_FALSE(window.acDelete->isEnabled()) << "a branch first";

    questions.clear();
    Select(dest, {"Last", "Extra"});
    questionAnswers = {true};
    window.runUpdateHandlers();
    Trigger(window.acDelete);
    // Two selected nodes give the plural question.
    EXPECT_EQ(questions, QStringList{QStringLiteral("Delete: Delete Selected Nodes?")});
    // Deleting every channel of C keeps C itself, with no children.
    EXPECT_EQ(Children(Find(dest, "C")), "") << "the emptied category stays";
}

TEST_F(EditingWindowTest, RenameInPlace)
{
    TfrmMain &window = Lists();
    ChannelTree &dest = window.destinationTree();
    Select(dest, {"Video"});
    window.runUpdateHandlers();
    EXPECT_FALSE(window.acRename->isEnabled()) << "a branch";

    const struct {
        const char *typed;
        const char *name;
    } cases[] = {{"Twenty-six letters, and more", "Twenty-six letters, and m"}, {"Sports", "Sports"}, {"", "Sports"}};
    for (const auto &c : cases) {
        // The first category under Video is looked up again on each round because its name changes
        // from one case to the next.
        TNode *category = Find(dest, "Video")->child(0);
        Select(dest, {category->data.Name.toUtf8().constData()});
        window.runUpdateHandlers();
        ASSERT_TRUE(window.acRename->isEnabled());
        Trigger(window.acRename);
        ASSERT_TRUE(window.treeDest->isEditing());
        QLineEdit *editor = nullptr;
        // Editors closed before may linger hidden, so only the visible one counts.
        for (QLineEdit *open : window.treeDest->findChildren<QLineEdit *>()) {
            if (open->isVisible())
                editor = open; // an editor closed before is hidden until it goes
        }
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), category->data.Name) << "the edit starts with the name";
        editor->clear();
        // Typed keys beyond the 25 characters are refused by the editor itself.
        QTest::keyClicks(editor, QString::fromLatin1(c.typed)); // keys beyond what a list holds are refused
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the delegate commits queued
        EXPECT_FALSE(window.treeDest->isEditing());
        EXPECT_EQ(category->data.Name.toStdString(), c.name) << "typed '" << c.typed << "'";
    }
    // Source items lack the editable flag, so no rename can start there.
    EXPECT_FALSE(window.sourceTree().flags(window.sourceTree().index(0, 0)) & Qt::ItemIsEditable)
        << "the source list has no renaming";

    // Rename edits the focused node, which may be a branch while a channel is selected.
    Select(dest, {"M1"});
    // The focus is put on a branch while a channel stays selected, and Rename acts on the focused
    // node.
    dest.setFocusedNode(Find(dest, "Video"));
    Trigger(window.acRename);
    EXPECT_FALSE(window.treeDest->isEditing()) << "branches keep their names";

    // With the command disabled, F2 reaches the tree and edits the focused node.
    dest.clearSelection();
    window.runUpdateHandlers();
    ASSERT_FALSE(window.acRename->isEnabled());
    window.treeDest->focusNode(Find(dest, "Sports"));
    window.treeDest->setFocus();
    // With acRename disabled, the key is not taken by the action, and the tree view handles F2 on
    // its own.
    QTest::keyClick(window.treeDest, Qt::Key_F2);
    EXPECT_TRUE(window.treeDest->isEditing());
}

TEST_F(EditingWindowTest, NewGroupFollowsTheFocusedNode)
{
    TfrmMain &window = Lists();
    ChannelTree &dest = window.destinationTree();
    dest.setFocusedNode(Find(dest, "Video"));
    window.runUpdateHandlers();
    // The caption follows the focused node. A branch gives "New group" and a top-level node gives
    // "New Root". The new node's name gets " 0" added.
    EXPECT_EQ(window.acNewGroup->text(), QStringLiteral("New group"));
    Trigger(window.acNewGroup);
    // The new group is appended after the branch's existing children.
    EXPECT_EQ(Children(Find(dest, "Video")), "Movies New group 0");
    dest.setFocusedNode(Find(dest, "Hotbird"));
    window.runUpdateHandlers();
    EXPECT_EQ(window.acNewGroup->text(), QStringLiteral("New Root"));
    Trigger(window.acNewGroup);
    // A new root goes after the existing top-level node.
    EXPECT_EQ(dest.topLevel(1)->data.Name, QStringLiteral("New Root 0"));
}

TEST_F(EditingWindowTest, ShiftArrowsMoveTheFocusedNodeOfTheDestination)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    // Three channels in the destination.
    Select(source, {"K1", "K2", "K3"});
    // Three channels dropped on Movies give M1 K1 K2 K3.
    ASSERT_TRUE(Drag(source, window.treeDest, OnCaption(window.treeDest, Find(dest, "Movies"))));
    TNode *k3 = Find(dest, "K3");
    window.treeDest->setFocus();
    window.treeDest->focusNode(k3);
    // Shift+Up swaps K3 with the node above it. The selection is emptied, but K3 keeps the focus.
    QTest::keyClick(window.treeDest, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Children(Find(dest, "Movies")), "M1 K1 K3 K2");
    EXPECT_EQ(dest.selectedCount(), 0);
    EXPECT_EQ(dest.focusedNode(), k3);
    EXPECT_EQ(window.treeDest->currentIndex(), dest.indexOf(k3)) << "the view keeps the focus on it";
    // Shift+Home moves K3 to the first place.
    QTest::keyClick(window.treeDest, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(Children(Find(dest, "Movies")), "K3 M1 K1 K2");
    QTest::keyClick(window.treeDest, Qt::Key_Down, Qt::ShiftModifier);
    // Shift+Down puts K3 before the node below it, M1, which is where it already is, so the order
    // does not change.
    EXPECT_EQ(Children(Find(dest, "Movies")), "K3 M1 K1 K2") << "channels go before their target";
}

} // namespace
