/*
 * Tests the comparison behind the channel sort, and SortList itself. tvChannelsCompareNodes takes
 * keys that a TNodeSortKeys builds for one mode, by name or by creation index. It decides per pair
 * of kinds whether the keys count at all. SortList reorders siblings on every level and keeps ties
 * in their order. It does this as one layout change, so persistent indexes, selection, focus and
 * expansion stay with their nodes.
 */
#include "tree/SortList.h"

#include "TreeTestSupport.h"

#include <QSignalSpy>

// The tests run with LANG=C.UTF-8: names are kept in code page 1252 and
// compared by the root collation.

namespace {

// What the loaders give every category and channel: its row among its
// siblings when it was added. BuildTree adds in tree order, so it is the row.
void NumberAsCreated(ChannelTree &tree)
{
    // Every node is numbered, not only categories and channels, and the numbers restart at 0 under
    // each parent.
    for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder())
        node->data.CreationIndex = quint32(node->row());
}

int Sign(int value)
{
    // Each comparison converts to 0 or 1, so the result is -1, 0 or 1; for example, 5 gives 1 - 0
    // = 1.
    return (value > 0) - (value < 0);
}

TEST(SortOrder, FollowsTheKindsAndTheKeys)
{
    struct TSide {
        TNodeKind kind;
        const char *name;
        quint32 creation;
    };
    // The sign is the one expected when comparing a with b in the given mode. 0 means a tie, which
    // the sort leaves in its order.
    const struct {
        const char *what;
        TSide a;
        TSide b;
        bool byName;
        int sign;
    } cases[] = {
        {"roots tie", {nkRoot, "a", 0}, {nkRoot, "b", 1}, true, 0},
        {"a branch ties with a channel", {nkVideoBranch, "b", 1}, {nkVideoChannel, "a", 0}, false, 0},
        {"audio tracks tie", {nkAudioTrack, "b", 1}, {nkAudioTrack, "a", 0}, true, 0},
        {"categories of two kinds tie", {nkVideoCategory, "b", 1}, {nkAudioCategory, "a", 0}, true, 0},
        {"a category ties with a channel", {nkVideoCategory, "b", 1}, {nkVideoChannel, "a", 0}, true, 0},
        {"categories of one kind by name", {nkAudioCategory, "b", 0}, {nkAudioCategory, "a", 1}, true, 1},
        {"categories of one kind by creation", {nkVideoCategory, "a", 0}, {nkVideoCategory, "b", 1}, false, -1},
        {"a channel against a root by name", {nkAudioChannel, "a", 1}, {nkRoot, "b", 0}, true, -1},
        {"a channel against a category by creation", {nkVideoChannel, "b", 1}, {nkVideoCategory, "a", 0}, false, 1},
        {"case does not count", {nkVideoChannel, "abc", 0}, {nkVideoChannel, "ABC", 1}, true, 0},
        {"accents count", {nkVideoChannel, "E", 0}, {nkVideoChannel, "\u00E9", 1}, true, -1},
        {"an accent weighs less than a letter", {nkVideoChannel, "\u00E9a", 0}, {nkVideoChannel, "eb", 1}, true, -1},
        // Not in 1252: "?z", which comes before any letter.
        {"a name as the code page keeps it", {nkVideoChannel, "\u0416z", 0}, {nkVideoChannel, "a", 1}, true, -1},
        {"creation indexes as a signed difference",
         {nkVideoChannel, "a", 0xFFFFFFFF},
         {nkVideoChannel, "b", 0},
         false,
         -1},
    };
    // The keys are built once per mode, and each TNode becomes a key through of before the
    // comparison.
    const TNodeSortKeys byName(true);
    const TNodeSortKeys byCreation(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TNode a;
        TNode b;
        // The pairs are copied, but each holds a pointer, so the writes reach a and b.
        for (auto [node, side] : {std::pair{&a, c.a}, std::pair{&b, c.b}}) {
            node->kind = side.kind;
            node->data.Name = QString::fromUtf8(side.name);
            node->data.CreationIndex = side.creation;
        }
        const TNodeSortKeys &keys = c.byName ? byName : byCreation;
        // In the last case the creation indexes compare as a signed difference: 0xFFFFFFFF minus
        // 0, read as a 32-bit signed value, is -1.
        EXPECT_EQ(Sign(tvChannelsCompareNodes(keys.of(a), keys.of(b), c.byName)), c.sign);
    }
}

TEST_F(TreeTest, SortByNameOrdersCategoriesAndChannelsOnEveryLevel)
{
    // Each case starts from a cleared tree and compares the whole outline after sorting by name.
    const struct {
        const char *what;
        const char *list;
        const char *expected;
    } cases[] = {
        {"an empty list", "", ""},
        {"roots, branches and audio tracks keep their order",
         "0 b\n  2 Audio\n  1 Video\n    3 C\n      5 x\n        7 t2\n        7 T1\n0 a\n",
         "0 b\n  2 Audio\n  1 Video\n    3 C\n      5 x\n        7 t2\n        7 T1\n0 a\n"},
        {"channels without case; ties keep their order",
         "0 R\n  1 V\n    3 C\n      5 b\n      5 ABC\n      5 a\n      5 abc\n      5 Abc\n",
         "0 R\n  1 V\n    3 C\n      5 a\n      5 ABC\n      5 abc\n      5 Abc\n      5 b\n"},
        {"an accent after the plain letter, before the next one",
         "0 R\n  2 A\n    4 C\n      6 f\n      6 \u00E9\n      6 E\n      6 e\n",
         "0 R\n  2 A\n    4 C\n      6 E\n      6 e\n      6 \u00E9\n      6 f\n"},
        {"letters 1252 lacks all become \"?\" and tie",
         "0 R\n  1 V\n    3 C\n      5 b\n      5 \u042F\n      5 \u0416\n      5 a\n",
         "0 R\n  1 V\n    3 C\n      5 \u042F\n      5 \u0416\n      5 a\n      5 b\n"},
        {"categories, each root's own, with their channels",
         "0 R1\n  1 V\n    3 n\n      5 z\n      5 y\n    3 M\n  2 A\n    4 k\n    4 j\n"
         "0 R0\n  1 V\n    3 b\n    3 a\n      5 d\n      5 c\n",
         "0 R1\n  1 V\n    3 M\n    3 n\n      5 y\n      5 z\n  2 A\n    4 j\n    4 k\n"
         "0 R0\n  1 V\n    3 a\n      5 c\n      5 d\n    3 b\n"},
        {"a category passes only categories of its kind", "0 R\n  1 V\n    3 b\n    4 a\n    3 a\n",
         "0 R\n  1 V\n    3 a\n    3 b\n    4 a\n"},
    };
    // Ties such as ABC, abc and Abc keep their input order. The two letters code page 1252 lacks
    // both turn into the same question mark, so they tie and stay ahead of a.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tree.clear();
        BuildTree(tree, c.list);
        SortList(tree, true);
        EXPECT_EQ(Outline(tree), c.expected);
    }
}

TEST_F(TreeTest, SortByCreationRestoresTheFileOrder)
{
    const std::string file = "0 R\n"
                             "  1 Video\n"
                             "    3 News\n"
                             "      5 ZDF\n"
                             "      5 ard\n"
                             "        7 T2\n"
                             "        7 T1\n"
                             "      5 ARD\n"
                             "    3 Kids\n"
                             "      5 KiKA\n"
                             "  2 Audio\n"
                             "    4 Pop\n"
                             "    4 Jazz\n"
                             "0 A\n";
    BuildTree(tree, file);
    // CreationIndex must be set before the name sort, since the creation sort later orders by it.
    NumberAsCreated(tree);
    SortList(tree, true);
    // Guards the test: if the names already gave the file order, the second sort would prove
    // nothing.
    ASSERT_NE(Outline(tree), file) << "the names must reorder the list";
    SortList(tree, false);
    EXPECT_EQ(Outline(tree), file);
}

TEST_F(TreeTest, SortIsOneLayoutChangeThatKeepsTheNodesAndTheirStates)
{
    // b holds a track, so the sort must carry the subtree along with its parent.
    BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 c\n      5 b\n        7 t\n      5 a\n    3 B\n");
    TNode *a = Find(tree, "a");
    TNode *b = Find(tree, "b");
    TNode *category = Find(tree, "C");
    tree.setSelected(a, true);
    tree.setSelected(b, true);
    tree.setFocusedNode(b);
    tree.setExpanded(b, true);
    // Persistent indexes must follow their nodes to the new rows. A row move or a reset would show
    // up in the spies instead.
    const QPersistentModelIndex aIndex(tree.indexOf(a));
    const QPersistentModelIndex categoryIndex(tree.indexOf(category));
    QSignalSpy aboutToChange(&tree, &QAbstractItemModel::layoutAboutToBeChanged);
    QSignalSpy changed(&tree, &QAbstractItemModel::layoutChanged);
    QSignalSpy moved(&tree, &QAbstractItemModel::rowsAboutToBeMoved);
    QSignalSpy reset(&tree, &QAbstractItemModel::modelAboutToBeReset);

    SortList(tree, true);

    // Under V, B now comes before C, and C's channels read a, b, c.
    EXPECT_EQ(Outline(tree), "0 R\n  1 V\n    3 B\n    3 C\n      5 a\n      5 b\n        7 t\n      5 c\n");
    EXPECT_EQ(aboutToChange.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    // No rows are moved and the model is never reset; only the layout changes.
    EXPECT_EQ(moved.count() + reset.count(), 0);
    EXPECT_EQ(tree.nodeAt(aIndex), a);
    EXPECT_EQ(aIndex.row(), 0);
    EXPECT_EQ(tree.nodeAt(categoryIndex), category);
    // C went from row 0 to row 1, after B.
    EXPECT_EQ(categoryIndex.row(), 1);
    EXPECT_EQ(tree.selectedNodes(), (std::vector<TNode *>{a, b}));
    EXPECT_EQ(tree.focusedNode(), b);
    EXPECT_TRUE(b->isExpanded());
    // Eight nodes before and after, so nothing was copied or dropped.
    EXPECT_EQ(tree.nodeCount(), 8);
}

} // namespace
