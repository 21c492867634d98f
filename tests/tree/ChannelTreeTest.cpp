/*
 * Tests the ChannelTree model on a fixture of two roots, each with a Video branch holding two
 * categories of three channels, 20 nodes in all, plus a second list `other` that receives moved or
 * handed-over nodes. Nodes are reached by `NodeAt` with a path of child rows from the top level.
 * Each test checks one of these: counts, selection order and exactness, the signals the views hear
 * during single, batched and layout changes, what removal does to selection and focus, model data
 * and flags, per-node view states, tree-order walks, whole-list handover and how long duplicate
 * marks last. `SetUp` is rerun by hand where a test needs a fresh tree.
 */
#include "tree/ChannelTree.h"

#include "TreeTestSupport.h"

#include <QSignalSpy>

#include <algorithm>
#include <functional>

namespace {

class ChannelTreeTest : public TreeTest {
protected:
    // Two roots, each with two categories of three channels.
    void SetUp() override
    {
        // Each root adds 1 root + 1 branch + 2 × (1 category + 3 channels) = 10 nodes, so the
        // fixture holds 20.
        for (const char *root : {"R0", "R1"}) {
            TNode *r = AddNode(tree, nullptr, nkRoot, root);
            TNode *branch = AddNode(tree, r, nkVideoBranch, "Video");
            for (const char *category : {"C0", "C1"}) {
                TNode *c = AddNode(tree, branch, nkVideoCategory, category);
                for (const char *channel : {"a", "b", "c"})
                    AddNode(tree, c, nkVideoChannel, channel);
            }
        }
    }

    // Prefixes each name with its parent's name, such as "C1/c", so a top-level node shows its
    // bare name. This keeps same-named channels of different categories apart in expected lists.
    static std::vector<std::string> Names(const std::vector<TNode *> &nodes)
    {
        std::vector<std::string> names;
        for (const TNode *node : nodes)
            names.push_back((node->parent() ? node->parent()->data.Name.toStdString() + '/' : std::string())
                            + node->data.Name.toStdString());
        return names;
    }
};

TEST_F(ChannelTreeTest, CountsNodesThroughChanges)
{
    EXPECT_EQ(tree.nodeCount(), 2 * (1 + 1 + 2 * 4));
    // Removing category {0, 0, 1} also removes its three channels: 20 − 4 = 16.
    tree.removeNode(NodeAt(tree, {0, 0, 1}));
    EXPECT_EQ(tree.nodeCount(), 16);
    tree.clear();
    EXPECT_TRUE(tree.isEmpty());
    // `clear` must reset the top-level rows as well as the node count.
    EXPECT_EQ(tree.topLevelCount(), 0);
}

// Each case gives picks in an order other than tree order and expects tree order back. An ancestor
// such as R1 comes before its descendant C1/c even when it was picked second.
TEST_F(ChannelTreeTest, SelectedNodesComeInTreeOrder)
{
    // Small selections are sorted, large ones collected by a walk: both in tree order.
    const struct {
        std::vector<std::vector<int>> picks;
        std::vector<std::string> expected;
    } cases[] = {
        {{{1, 0, 1, 2}, {1}}, {"R1", "C1/c"}},
        {{{0, 0, 0, 2}, {0, 0, 0, 1}}, {"C0/b", "C0/c"}},
        {{{1, 0, 1, 2},
          {0, 0, 0},
          {1},
          {0, 0, 0, 1},
          {0, 0, 1, 0},
          {0, 0, 1, 1},
          {0, 0, 1, 2},
          {0, 0, 0, 0},
          {1, 0},
          {0}},
         {"R0", "Video/C0", "C0/a", "C0/b", "C1/a", "C1/b", "C1/c", "R1", "R1/Video", "C1/c"}},
    };
    for (const auto &c : cases) {
        // The selection is cleared between cases so each case's expectation stands alone.
        tree.clearSelection();
        for (auto path : c.picks)
            tree.setSelected(NodeAt(tree, path), true);
        EXPECT_EQ(Names(tree.selectedNodes()), c.expected);
        // `firstSelected` must agree with the head of the ordered list whatever way the list was
        // built.
        EXPECT_EQ(tree.firstSelected(), tree.selectedNodes().front());
    }
}

// Past thousands of selected nodes the list stops keeping them in a set and
// finds them by walking; every way into that state and out of it keeps the
// count, the order and the first node exact.
TEST_F(ChannelTreeTest, LargeSelectionsStayExactThroughEveryChange)
{
    // Six thousand channels under one new category push a full selection past the size the comment
    // above speaks of.
    TNode *big = nullptr;
    {
        // Inside the batch the 6000 additions reach the views as one model reset, not 6000 row
        // inserts.
        TUpdateBatch batch(tree);
        big = AddNode(tree, tree.topLevel(1)->child(0), nkVideoCategory, "Big");
        for (int i = 0; i < 6000; ++i)
            AddNode(tree, big, nkVideoChannel, "x");
    }
    // `other` needs a root to receive the nodes moved later in this test.
    AddNode(other, nullptr, nkRoot, "Target");
    // Builds the reference by walking every node in tree order and collecting those whose own flag
    // says selected. Any count, order or first node the list keeps elsewhere must match this.
    auto expectExact = [](const ChannelTree &list, const char *step) {
        SCOPED_TRACE(step);
        std::vector<TNode *> flagged;
        for (TNode *node = list.firstTopLevel(); node; node = node->nextInTreeOrder()) {
            if (node->isSelected())
                flagged.push_back(node);
        }
        EXPECT_EQ(list.selectedNodes(), flagged);
        EXPECT_EQ(list.selectedCount(), static_cast<int>(flagged.size()));
        EXPECT_EQ(list.firstSelected(), flagged.empty() ? nullptr : flagged.front());
    };

    // 20 fixture nodes + Big + 6000 channels = 6021 selected.
    tree.selectAll();
    expectExact(tree, "every node selected");
    {
        // Inside the selection change 5990 deselections are grouped, leaving 6021 − 5990 = 31
        // selected.
        TSelectionChange change(tree);
        for (int i = 0; i < 5990; ++i)
            tree.setSelected(big->child(i), false);
    }
    expectExact(tree, "most of them taken away again");
    // `child(0)` was among those deselected, so this raises the count to 32.
    tree.setSelected(big->child(0), true);
    expectExact(tree, "one more");
    // Reselecting nodes that are already selected, such as child 0 and the last ten, must not
    // count them twice.
    for (int i = 0; i < 6000; ++i)
        tree.setSelected(big->child(i), true);
    expectExact(tree, "selected one by one");

    // Half of them move to the other list, which selects them as they arrive.
    other.beginLayoutChange();
    tree.beginLayoutChange();
    // Taking children from the last row backward keeps each `big->child(i)` valid. Inserting each
    // one at row 0 of Target puts the 3000 back in their original order.
    for (int i = 5999; i >= 3000; --i)
        other.insertNode(other.topLevel(0), 0, tree.takeNode(big->child(i)));
    // The source list is ended first, while `other` is still inside its own layout change.
    tree.endLayoutChange();
    other.endLayoutChange();
    expectExact(tree, "the list they left");
    expectExact(other, "the list they came to");

    // Cleared while a layout change leaves a gap, as a move into a list does.
    other.beginLayoutChange();
    // Removing Target's child 5 inside the layout change leaves the gap that `clearSelection` must
    // cope with.
    other.removeNode(other.topLevel(0)->child(5));
    other.clearSelection();
    other.endLayoutChange();
    expectExact(other, "cleared over a gap");
    tree.clearSelection();
    expectExact(tree, "cleared");
}

TEST_F(ChannelTreeTest, SelectAllAndClear)
{
    tree.selectAll();
    EXPECT_EQ(tree.selectedCount(), tree.nodeCount());
    EXPECT_EQ(tree.selectedNodes().front(), tree.topLevel(0));
    // The last node in tree order is R1/Video/C1/c, at path {1, 0, 1, 2}.
    EXPECT_EQ(tree.selectedNodes().back(), NodeAt(tree, {1, 0, 1, 2}));
    tree.clearSelection();
    EXPECT_EQ(tree.selectedCount(), 0);
    EXPECT_FALSE(tree.topLevel(0)->isSelected());
}

TEST_F(ChannelTreeTest, SelectionChangesAreToldOnceEach)
{
    // `single` counts per-node selection signals and `reset` counts whole-selection resets.
    QSignalSpy single(&tree, &ChannelTree::nodeSelectionChanged);
    QSignalSpy reset(&tree, &ChannelTree::selectionReset);
    TNode *node = NodeAt(tree, {0, 0, 1});

    tree.setSelected(node, true);
    // Selecting a node that is already selected changes nothing, so it emits nothing.
    tree.setSelected(node, true);
    EXPECT_EQ(single.size(), 1) << "no change, no signal";

    tree.selectAll();
    tree.clearSelection();
    // `selectAll` and `clearSelection` each give one reset rather than a signal per node.
    EXPECT_EQ(reset.size(), 2);
    {
        // With nested selection changes nothing is told until the outer one ends. The four steps
        // inside then come out as one reset, even though the end state differs from the start by a
        // single node.
        TSelectionChange outer(tree);
        TSelectionChange inner(tree);
        tree.setSelected(node, true);
        tree.setSelected(tree.topLevel(1), true);
        tree.clearSelection();
        tree.setSelected(node, true);
    }
    EXPECT_EQ(reset.size(), 3) << "one reset for the whole change";
    EXPECT_EQ(single.size(), 1);
    EXPECT_EQ(tree.selectedNodes(), std::vector<TNode *>{node});

    {
        // Inside an update batch neither selection signal fires.
        TUpdateBatch batch(tree);
        tree.setSelected(node, false);
        tree.selectAll();
    }
    EXPECT_EQ(single.size(), 1) << "a batch ends in a model reset, which tells it all";
    EXPECT_EQ(reset.size(), 3);
}

TEST_F(ChannelTreeTest, RemovedNodesLeaveSelectionAndFocus)
{
    // Removing C0 of R0 takes with it the selected b and the focused c. The selection in R1
    // survives, giving a count of 1, and focus drops to null.
    TNode *category = NodeAt(tree, {0, 0, 0});
    tree.setSelected(NodeAt(tree, {0, 0, 0, 1}), true);
    tree.setSelected(NodeAt(tree, {1, 0, 0, 0}), true);
    tree.setFocusedNode(NodeAt(tree, {0, 0, 0, 2}));
    tree.removeNode(category);
    EXPECT_EQ(tree.selectedCount(), 1);
    EXPECT_EQ(tree.focusedNode(), nullptr);
    // C1 moves up to take row 0 under R0's Video branch.
    EXPECT_EQ(NodeAt(tree, {0, 0, 0})->data.Name, QStringLiteral("C1"));
    EXPECT_EQ(NodeAt(tree, {0, 0, 0})->row(), 0) << "rows after the removed node move up";
}

TEST_F(ChannelTreeTest, RemovingAMiddleChildRenumbersItsSiblings)
{
    TNode *category = NodeAt(tree, {0, 0, 0});
    // Removing a from C0 leaves b and c, which must renumber to rows 0 and 1.
    tree.removeNode(category->child(0));
    ASSERT_EQ(category->childCount(), 2);
    EXPECT_EQ(category->child(0)->row(), 0);
    EXPECT_EQ(category->child(1)->row(), 1);
    EXPECT_EQ(category->child(1)->data.Name, QStringLiteral("c"));
    // The model index at row 1 under the category must point to the node `c`, so model rows and
    // node rows agree.
    EXPECT_EQ(tree.index(1, 0, tree.indexOf(category)).internalPointer(), category->child(1));
}

TEST_F(ChannelTreeTest, FocusChangeRedrawsBothIcons)
{
    // The first focus emits one dataChanged for `a`. Moving focus emits two: the row losing focus,
    // then the one gaining it, for 3 in all.
    QSignalSpy changed(&tree, &QAbstractItemModel::dataChanged);
    TNode *a = NodeAt(tree, {0, 0, 0, 0});
    TNode *b = NodeAt(tree, {1, 0, 0, 0});
    tree.setFocusedNode(a);
    tree.setFocusedNode(b);
    ASSERT_EQ(changed.size(), 3);
    EXPECT_EQ(changed[1][0].value<QModelIndex>(), tree.indexOf(a));
    EXPECT_EQ(changed[2][0].value<QModelIndex>(), tree.indexOf(b));
    // The focused node reports icon index 4, and `a` goes back to 0 once focus leaves it.
    EXPECT_EQ(tree.data(tree.indexOf(b), ChannelTree::IconIndexRole).toInt(), 4);
    EXPECT_EQ(tree.data(tree.indexOf(a), ChannelTree::IconIndexRole).toInt(), 0);
}

TEST_F(ChannelTreeTest, BatchTellsTheViewsOnceAtTheEnd)
{
    QSignalSpy inserted(&tree, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&tree, &QAbstractItemModel::modelReset);
    // Nested begin/end pairs: only the outer `endUpdate` ends the batch.
    tree.beginUpdate();
    tree.beginUpdate();
    AddNode(tree, nullptr, nkRoot, "R2");
    tree.removeNode(tree.topLevel(0));
    tree.endUpdate();
    // The inner `endUpdate` ends nothing.
    EXPECT_EQ(reset.size(), 0);
    tree.endUpdate();
    EXPECT_EQ(reset.size(), 1);
    // Inserts made inside the batch are covered by the reset, not told as rows.
    EXPECT_EQ(inserted.size(), 0);
    AddNode(tree, nullptr, nkRoot, "R3");
    // Outside a batch, inserts are told row by row again.
    EXPECT_EQ(inserted.size(), 1);
}

TEST_F(ChannelTreeTest, ModelShowsNamesAndMarksAudioTracksChildless)
{
    TNode *channel = NodeAt(tree, {0, 0, 0, 0});
    TNode *track = AddNode(tree, channel, nkAudioTrack, "eng");
    EXPECT_EQ(tree.data(tree.indexOf(track)).toString(), QStringLiteral("eng"));
    // An audio track is flagged as never having children, while the channel above it is not.
    EXPECT_TRUE(tree.flags(tree.indexOf(track)) & Qt::ItemNeverHasChildren);
    EXPECT_FALSE(tree.flags(tree.indexOf(channel)) & Qt::ItemNeverHasChildren);
    EXPECT_EQ(tree.parent(tree.indexOf(track)), tree.indexOf(channel));
    // A top-level node's parent is the invalid index.
    EXPECT_EQ(tree.parent(tree.indexOf(tree.topLevel(1))), QModelIndex());
}

TEST_F(ChannelTreeTest, ViewStatesStayWithTheNode)
{
    TNode *node = NodeAt(tree, {0, 0, 1});
    EXPECT_TRUE(node->isVisible());
    tree.setExpanded(node, true);
    // Expanded, cut-marked, hidden and selected are set on one node to show they do not overwrite
    // each other.
    tree.markCut({node});
    tree.setVisible(node, false);
    tree.setSelected(node, true);
    EXPECT_TRUE(node->isExpanded());
    EXPECT_TRUE(node->isCutMarked());
    EXPECT_FALSE(node->isVisible());
    tree.clearCutMarks();
    EXPECT_FALSE(node->isCutMarked());
    EXPECT_TRUE(node->isExpanded() && node->isSelected()) << "states are independent";
}

TEST_F(ChannelTreeTest, WalkInTreeOrderStaysInsideASubtree)
{
    TNode *category = NodeAt(tree, {0, 0, 1});
    std::vector<std::string> names;
    // Passing `category` as the bound ends the walk once it would leave that subtree, so only the
    // three channels are seen.
    for (TNode *node = category->firstChild(); node; node = node->nextInTreeOrder(category))
        names.push_back(node->data.Name.toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    // With no bound, the last node of the whole tree has no successor.
    EXPECT_EQ(NodeAt(tree, {1, 0, 1, 2})->nextInTreeOrder(), nullptr);
    // Without a bound the walk crosses from R0's last channel to the next root.
    EXPECT_EQ(NodeAt(tree, {0, 0, 1, 2})->nextInTreeOrder(), tree.topLevel(1));
}

TEST_F(ChannelTreeTest, ListenersWalkWholeListsOnlyOnceALayoutChangeHasEnded)
{
    // Moving marked and focused channels into another list: every signal
    // that invites a walk comes after the change, when no gap is left.
    AddNode(other, nullptr, nkRoot, "Target");
    std::vector<TNode *> moving;
    for (const char *name : {"a", "c"})
        moving.push_back(Find(tree, name));
    TNode *b = Find(tree, "b");
    // `moving.front()` goes to the other list, so its cut mark must not stay in this list's marks.
    tree.markCut({moving.front(), b});
    std::vector<std::string> heard;
    // Counts the nodes a walk reaches and records that count beside `nodeCount`. A walk made while
    // a node is half-moved would show a mismatch.
    auto walk = [&](const ChannelTree &list, const char *signal) {
        int count = 0;
        for (const TNode *node = list.firstTopLevel(); node; node = node->nextInTreeOrder())
            ++count;
        heard.push_back(std::string(signal) + ' ' + std::to_string(count) + '/' + std::to_string(list.nodeCount()));
    };
    QObject::connect(&tree, &ChannelTree::cutMarksChanged, [&] { walk(tree, "marks"); });
    QObject::connect(&tree, &ChannelTree::focusedNodeChanged, [&] { walk(tree, "focus"); });
    QObject::connect(&tree, &ChannelTree::selectionReset, [&] { walk(tree, "selection"); });
    // Only `other`'s layoutChanged is heard, and it must come after `tree` has told all of its own
    // signals.
    QObject::connect(&other, &ChannelTree::layoutChanged, [&] { walk(other, "layout"); });

    other.beginLayoutChange();
    tree.beginLayoutChange();
    for (TNode *node : moving)
        other.insertNode(other.topLevel(0), other.topLevel(0)->childCount(), tree.takeNode(node));
    tree.setFocusedNode(b); // as a move's follow-up would
    EXPECT_TRUE(heard.empty()) << "nothing is told while the lists hold gaps";
    // Ending `tree`'s change emits marks, focus and selection in that order. 20 − 2 moved nodes
    // gives 18/18. `other` then holds Target plus the two, 3/3.
    tree.endLayoutChange();
    other.endLayoutChange();
    // The selection is told after every layout change: the views let go of
    // theirs at its start.
    EXPECT_EQ(heard, (std::vector<std::string>{"marks 18/18", "focus 18/18", "selection 18/18", "layout 3/3"}));
    // b keeps its mark, and the mark of the moved node is gone.
    EXPECT_EQ(tree.cutMarkedNodes(), std::vector<TNode *>{b});
}

// A list loaded where no view showed it is handed over in one step: the
// nodes with their states, the count, the charset, the selection, the focus
// and the cut marks go over, and the list they came from is left empty and
// usable. Each list outside a batch hears one model reset.
TEST_F(ChannelTreeTest, TakeListFromHandsOverTheWholeList)
{
    const struct {
        const char *description;
        int extraChannels; // in a category of their own, all selected
        bool inBatch;      // the list taking it is inside an update batch
    } cases[] = {
        {"a small list", 0, false},
        {"a selection too large to keep in a set", 6000, false},
        {"inside a batch", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        // The outline string sets up a fresh `other` for each case, with a track under ZDF and an
        // empty Audio branch.
        BuildTree(other, "0 Loaded\n  1 Video\n    3 News\n      5 ZDF\n        7 ZDF eng\n      5 ARD\n  2 Audio\n");
        if (c.extraChannels > 0) {
            // The batch folds the extra channels into one reset before the spies are set up.
            TUpdateBatch batch(other);
            TNode *many = AddNode(other, other.topLevel(0)->child(0), nkVideoCategory, "Many");
            for (int i = 0; i < c.extraChannels; ++i)
                other.setSelected(AddNode(other, many, nkVideoChannel, "x"), true);
        }
        // The charset value only has to come through the handover unchanged.
        other.setListCharset(204);
        other.setSelected(Find(other, "ARD"), true);
        other.setFocusedNode(Find(other, "ZDF"));
        other.markCut({Find(other, "ZDF eng")});
        other.setExpanded(Find(other, "News"), true);
        // Outline, count, selection, focus and marks are captured before the handover so they can
        // be compared after it.
        const std::string outline = Outline(other);
        const int count = other.nodeCount();
        const std::vector<TNode *> selected = other.selectedNodes();
        TNode *focused = other.focusedNode();
        const std::vector<TNode *> marked = other.cutMarkedNodes();
        // `tree` holds a mark of its own before the handover, and that mark is dropped with the
        // nodes being replaced. Both lists must tell one marks change.
        tree.markCut({tree.firstTopLevel()}); // marks of the nodes replaced go with them

        QSignalSpy resets(&tree, &QAbstractItemModel::modelReset);
        QSignalSpy otherResets(&other, &QAbstractItemModel::modelReset);
        QSignalSpy marks(&tree, &ChannelTree::cutMarksChanged);
        QSignalSpy otherMarks(&other, &ChannelTree::cutMarksChanged);
        QSignalSpy inserted(&tree, &QAbstractItemModel::rowsInserted);
        if (c.inBatch) {
            TUpdateBatch batch(tree);
            tree.takeListFrom(other);
            EXPECT_EQ(resets.size(), 0) << "quiet until the batch ends";
        } else {
            tree.takeListFrom(other);
        }
        EXPECT_EQ(resets.size(), 1);
        EXPECT_EQ(otherResets.size(), 1);
        // The handover is told as a reset, never as inserted rows.
        EXPECT_EQ(inserted.size(), 0);
        EXPECT_EQ(marks.size(), 1);
        EXPECT_EQ(otherMarks.size(), 1);

        EXPECT_EQ(Outline(tree), outline);
        EXPECT_EQ(tree.nodeCount(), count);
        EXPECT_EQ(tree.listCharset(), 204);
        EXPECT_EQ(tree.selectedNodes(), selected);
        EXPECT_EQ(tree.selectedCount(), static_cast<int>(selected.size()));
        // `selected.front()` is ARD or one of the extra channels, and in both cases it comes first
        // in tree order.
        EXPECT_EQ(tree.firstSelected(), selected.front());
        EXPECT_EQ(tree.focusedNode(), focused);
        EXPECT_EQ(tree.cutMarkedNodes(), marked);
        EXPECT_TRUE(Find(tree, "News")->isExpanded());
        EXPECT_TRUE(tree.holds(Find(tree, "ARD")));
        // The same node objects now belong to `tree` and no longer to `other`.
        EXPECT_FALSE(other.holds(Find(tree, "ARD")));
        // Handed-over top-level nodes have no parent left over from the list they came from.
        EXPECT_EQ(tree.topLevel(0)->parent(), nullptr);

        EXPECT_TRUE(other.isEmpty());
        EXPECT_EQ(other.topLevelCount(), 0);
        EXPECT_EQ(other.selectedCount(), 0);
        EXPECT_EQ(other.firstSelected(), nullptr);
        EXPECT_EQ(other.focusedNode(), nullptr);
        EXPECT_EQ(other.cutMarkCount(), 0);

        // Both lists go on as lists of their own.
        tree.clearSelection();
        for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder())
            ASSERT_FALSE(node->isSelected()) << "a selection the list no longer knows of";
        EXPECT_EQ(tree.firstSelected(), nullptr);
        // A fresh root added and selected must be the whole selection, showing that `other` kept
        // no leftover selection state.
        other.setSelected(AddNode(other, nullptr, nkRoot, "Fresh"), true);
        EXPECT_EQ(other.nodeCount(), 1);
        EXPECT_EQ(Names(other.selectedNodes()), std::vector<std::string>{"Fresh"});
        // Emptying `other` lets the next case build it again from nothing.
        other.clear();
    }
}

} // namespace

namespace {

// Duplicate marks tell of the list as it was found: every edit drops them,
// and the views hear of each marked row, a run of siblings at once; what
// changes no node keeps them.
TEST_F(ChannelTreeTest, DuplicateMarksLastUntilTheNextEdit)
{
    const auto node = [this](const char *path) { return Find(tree, path); };
    // Each case pairs an action with whether it must drop all duplicate marks (`drops`) or leave
    // them in place.
    const struct {
        const char *what;
        std::function<void()> act;
        bool drops;
    } cases[] = {
        {"a rename",
         [&] {
             tree.setName(NodeAt(tree, {1, 0, 0, 2}), QStringLiteral("c2"));
         },
         true},
        {"a node added",
         [&] {
             AddNode(tree, NodeAt(tree, {1, 0, 1}), nkVideoChannel, "d");
         },
         true},
        {"a node removed",
         [&] {
             tree.removeNode(NodeAt(tree, {1, 0, 1, 2}));
         },
         true},
        {"a row moved",
         [&] {
             // Moves a of R1's C1 to row 3 of its own category.
             tree.moveNode(NodeAt(tree, {1, 0, 1, 0}), NodeAt(tree, {1, 0, 1}), 3);
         },
         true},
        {"nodes removed together",
         [&] {
             tree.removeNodes({NodeAt(tree, {1, 0, 1, 1}), NodeAt(tree, {1, 0, 1, 2})});
         },
         true},
        {"a kind changed",
         [&] {
             tree.setKind(NodeAt(tree, {1, 0, 1, 0}), nkAudioChannel);
         },
         true},
        {"data exchanged with the other list",
         [&] {
             // The node passed in `other` is created in the same call, so `other` is no longer
             // empty afterward.
             tree.swapData(NodeAt(tree, {1, 0, 0, 0}), other, AddNode(other, nullptr, nkRoot, "X"));
         },
         true},
        {"the list emptied", [&] { tree.clear(); }, true},
        {"sorted", [&] { tree.reorderChildren([](std::vector<TNode *> &c) { std::reverse(c.begin(), c.end()); }); },
         false},
        {"selected and focused",
         [&] {
             tree.setSelected(node("a"), true);
             tree.setFocusedNode(node("b"));
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are emptied and the fixture rebuilt so that each case starts from the same 20
        // nodes.
        tree.clear();
        other.clear();
        SetUp();
        // The mark is shown as this value under the background role.
        tree.setDuplicateLook(Qt::BackgroundRole, QStringLiteral("marked"));
        const std::vector<TNode *> marked = {NodeAt(tree, {0, 0, 0, 0}), NodeAt(tree, {0, 0, 0, 1}),
                                             NodeAt(tree, {0, 0, 1, 2})};
        QSignalSpy changed(&tree, &QAbstractItemModel::dataChanged);
        tree.markDuplicates(marked);
        // a and b of C0 are adjacent siblings and make one range. c of C1 sits under another
        // parent and makes a second.
        ASSERT_EQ(changed.size(), 2) << "one range for a and b of C0, one for c of C1";
        EXPECT_EQ(changed[0][0].value<QModelIndex>(), tree.indexOf(marked[0]));
        // The first range runs from a at its top-left to b at its bottom-right.
        EXPECT_EQ(changed[0][1].value<QModelIndex>(), tree.indexOf(marked[1]));
        EXPECT_EQ(tree.data(tree.indexOf(marked[2]), Qt::BackgroundRole).toString(), QStringLiteral("marked"));
        // An unmarked row gives no value for the role at all.
        EXPECT_FALSE(tree.data(tree.indexOf(NodeAt(tree, {0, 0, 0, 2})), Qt::BackgroundRole).isValid());

        changed.clear();
        c.act();
        if (!c.drops) {
            std::vector<TNode *> inTreeOrder;
            for (TNode *n = tree.firstTopLevel(); n; n = n->nextInTreeOrder()) {
                // The expected marks are the marked nodes met in a fresh tree-order walk.
                if (std::find(marked.begin(), marked.end(), n) != marked.end())
                    inTreeOrder.push_back(n);
            }
            EXPECT_EQ(tree.duplicateMarked(), inTreeOrder);
            EXPECT_TRUE(marked[2]->isDuplicateMarked());
            continue;
        }
        EXPECT_TRUE(tree.duplicateMarked().empty());
        for (TNode *n = tree.firstTopLevel(); n; n = n->nextInTreeOrder())
            EXPECT_FALSE(n->isDuplicateMarked());
        // A cleared list has no rows whose redraw could be checked.
        if (tree.isEmpty())
            continue;
        EXPECT_FALSE(tree.data(tree.indexOf(marked[2]), Qt::BackgroundRole).isValid());
        // Looks for a dataChanged whose bottom-right index is c's row.
        const auto told = std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant> &signal) {
            return signal[1].value<QModelIndex>() == tree.indexOf(marked[2]);
        });
        EXPECT_TRUE(told) << "the views redraw the rows that lose their mark";
    }
}

} // namespace
