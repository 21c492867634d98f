/*
 * Checks the editing rules of a channel tree: what a new-group command creates, when deleting asks
 * a question and which nodes it removes and refocuses, how the Up, Down, Home and End keys move
 * the focused node, and how select-all, collapse and expand treat shown, hidden and closed nodes.
 * Most tests rebuild the fixture's tree from an indented text list with BuildTree, where each line
 * is one node and its indent gives its depth. They then set focus or selection, call one rule and
 * compare the result through Outline, Find or the tree's own accessors. The fixture tree is shared
 * by all cases of a table, so each loop clears it or its selection first.
 */
#include "tree/EditRules.h"

#include "TreeTestSupport.h"

namespace {

TEST_F(TreeTest, NewGroupMakesARootOrACategoryByTheFocusedNode)
{
    // One row per case: the starting list, the name of the node to focus (null for none) and the
    // whole outline expected after NewGroup.
    const struct {
        const char *what;
        const char *list;
        const char *focused;
        const char *expected;
    } cases[] = {
        {"no focused node in an empty list", "", nullptr, "0 New Root 0\n  1 Video\n  2 Audio\n"},
        {"a root focused: the first free number", "0 New Root 0\n0 New Root 2\n", "New Root 2",
         "0 New Root 0\n0 New Root 2\n0 New Root 1\n  1 Video\n  2 Audio\n"},
        {"names compared with case", "0 new root 0\n", "new root 0",
         "0 new root 0\n0 New Root 0\n  1 Video\n  2 Audio\n"},
        {"a branch focused: a category at its end", "0 R\n  1 Video\n    3 New group 0\n    3 News\n", "Video",
         "0 R\n  1 Video\n    3 New group 0\n    3 News\n    3 New group 1\n"},
        {"under the Audio branch an audio category", "0 R\n  1 Video\n  2 Audio\n", "Audio",
         "0 R\n  1 Video\n  2 Audio\n    4 New group 0\n"},
        {"a category focused: nothing", "0 R\n  1 Video\n    3 News\n", "News", "0 R\n  1 Video\n    3 News\n"},
        {"a channel focused: nothing", "0 R\n  1 Video\n    3 News\n      5 N\n", "N",
         "0 R\n  1 Video\n    3 News\n      5 N\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tree.clear();
        BuildTree(tree, c.list);
        // Null focus is passed through on purpose, since the first case needs NewGroup to run with
        // no focused node.
        tree.setFocusedNode(c.focused ? Find(tree, c.focused) : nullptr);
        NewGroup(tree);
        EXPECT_EQ(Outline(tree), c.expected);
    }
}

TEST(NewGroupKind, CaptionFollowsTheFocusedKind)
{
    // root keeps TNode's default kind, which NewGroupKind is expected to treat like a root.
    TNode root, branch, category;
    branch.kind = nkAudioBranch;
    category.kind = nkVideoCategory;
    EXPECT_EQ(NewGroupKind(nullptr), TNewGroup::Root);
    EXPECT_EQ(NewGroupKind(&root), TNewGroup::Root);
    EXPECT_EQ(NewGroupKind(&branch), TNewGroup::Category);
    EXPECT_EQ(NewGroupKind(&category), TNewGroup::Nothing);
}

// One childless node needs no question, one node with a child asks about that node, and two nodes
// ask about several even though one of them has no children.
TEST_F(TreeTest, DeleteAsksOnlyForSeveralNodesOrOneWithChildren)
{
    BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 Plain\n      5 WithTrack\n        7 T\n");
    TNode *plain = Find(tree, "Plain");
    TNode *withTrack = Find(tree, "WithTrack");
    EXPECT_EQ(DeleteQuestion({plain}), TDeleteQuestion::None);
    EXPECT_EQ(DeleteQuestion({withTrack}), TDeleteQuestion::OneNode);
    EXPECT_EQ(DeleteQuestion({plain, withTrack}), TDeleteQuestion::SeveralNodes);
}

TEST_F(TreeTest, DeleteTakesTheOuterSelectedNodesUnlessABranchComesFirst)
{
    // C holds A and B; V is a branch, which makes the whole deletion empty when it comes first in
    // the selection.
    BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 A\n      5 B\n    3 D\n");
    const struct {
        std::vector<const char *> selected;
        std::vector<const char *> deleted;
    } cases[] = {
        {{"C", "A", "D"}, {"C", "D"}}, // A goes with C
        {{"B"}, {"B"}},
        {{"V", "C"}, {}}, // a branch first: nothing
        {{}, {}},
    };
    for (const auto &c : cases) {
        // The tree is built once for all rows, so the previous row's selection must go before the
        // next is set.
        tree.clearSelection();
        for (const char *name : c.selected)
            tree.setSelected(Find(tree, name), true);
        std::vector<TNode *> expected;
        for (const char *name : c.deleted)
            expected.push_back(Find(tree, name));
        // The selection size is printed because this loop has no SCOPED_TRACE to name the failing
        // row.
        EXPECT_EQ(NodesToDelete(tree), expected) << c.selected.size() << " selected";
    }
}

TEST_F(TreeTest, DeleteSelectsAndFocusesTheFollowUpNode)
{
    const struct {
        const char *what;
        std::vector<const char *> deleted;
        const char *followUp;
        const char *expected;
    } cases[] = {
        {"the last two of five: the one before",
         {"B4", "B5"},
         "B3",
         "0 R\n  1 V\n    3 C\n      5 B1\n      5 B2\n      5 B3\n"},
        {"in the middle: the next one",
         {"B2", "B3"},
         "B4",
         "0 R\n  1 V\n    3 C\n      5 B1\n      5 B4\n      5 B5\n"},
        {"all of a category: the category, which stays", {"B1", "B2", "B3", "B4", "B5"}, "C", "0 R\n  1 V\n    3 C\n"},
        {"the only root: nothing", {"R"}, nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tree.clear();
        // Five channels under one category, so the follow-up can be the node before, the node
        // after or the parent.
        BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 B1\n      5 B2\n      5 B3\n      5 B4\n      5 B5\n");
        std::vector<TNode *> nodes;
        for (const char *name : c.deleted) {
            nodes.push_back(Find(tree, name));
            tree.setSelected(nodes.back(), true);
        }
        // Focus rests on the last deleted node, as after selecting them one by one.
        tree.setFocusedNode(nodes.back());
        DeleteNodes(tree, nodes);
        EXPECT_EQ(Outline(tree), c.expected);
        TNode *followUp = c.followUp ? Find(tree, c.followUp) : nullptr;
        EXPECT_EQ(tree.focusedNode(), followUp);
        // The follow-up ends up as the only selected node, and nothing stays selected once the
        // tree is empty.
        EXPECT_EQ(tree.selectedNodes(), followUp ? std::vector<TNode *>{followUp} : std::vector<TNode *>{});
        // The node count must equal the outline's line count, for example 6 after deleting B4 and
        // B5 from 8, so deleted nodes also leave the count.
        EXPECT_EQ(tree.nodeCount(), int(std::count(c.expected, c.expected + strlen(c.expected), '\n')));
    }
}

// Three roots, and under Video three categories: C1 with three channels, C2 with channel E holding
// tracks T1 and T2, and an empty C3, so moves can cross category borders and stop at an empty one.
const char *const kKeyList = "0 R1\n"
                             "  1 Video\n"
                             "    3 C1\n"
                             "      5 A\n"
                             "      5 B\n"
                             "      5 D\n"
                             "    3 C2\n"
                             "      5 E\n"
                             "        7 T1\n"
                             "        7 T2\n"
                             "    3 C3\n"
                             "0 R2\n"
                             "0 R3\n";

// The names of a node's children, or of the top-level nodes for "".
std::string ChildNames(const ChannelTree &tree, const char *holder)
{
    // An empty holder name means the top level, read through topLevel rather than child.
    const TNode *parent = *holder ? Find(tree, holder) : nullptr;
    std::string names;
    const int count = parent ? parent->childCount() : tree.topLevelCount();
    for (int i = 0; i < count; ++i)
        names += (i ? " " : "") + (parent ? parent->child(i) : tree.topLevel(i))->data.Name.toStdString();
    return names;
}

TEST_F(TreeTest, KeyMovesFollowTheMovingRules)
{
    // holder names the node whose children are read after a move ("" for the top level); children
    // is their expected order. Both are ignored when moves is false.
    const struct {
        const char *focused;
        TKeyMove key;
        bool moves;
        const char *holder;
        const char *children;
    } cases[] = {
        {"R1", TKeyMove::Up, true, "", "R2 R3 R1"}, // the first root becomes the last
        {"R2", TKeyMove::Up, true, "", "R2 R1 R3"},
        {"R2", TKeyMove::Down, true, "", "R1 R3 R2"},
        {"R3", TKeyMove::Down, true, "", "R1 R2 R3"}, // stays last
        {"R3", TKeyMove::Home, true, "", "R3 R1 R2"},
        {"R1", TKeyMove::End, true, "", "R2 R3 R1"},
        {"C1", TKeyMove::Up, false, "", ""},
        {"C2", TKeyMove::Up, true, "Video", "C2 C1 C3"},
        {"C2", TKeyMove::Down, true, "Video", "C1 C3 C2"},
        {"C3", TKeyMove::Down, false, "", ""},
        {"C3", TKeyMove::Home, true, "Video", "C3 C1 C2"},
        {"B", TKeyMove::Up, true, "C1", "B A D"},
        {"A", TKeyMove::Down, true, "C1", "A B D"}, // channels go before their target
        {"A", TKeyMove::Up, false, "", ""},         // no category before C1
        {"E", TKeyMove::Up, true, "C1", "A B D E"},
        {"D", TKeyMove::Down, true, "C2", "D E"},  // first of the next category
        {"E", TKeyMove::Down, false, "", ""},      // the next category is empty
        {"A", TKeyMove::End, true, "C1", "B A D"}, // second to last
        {"D", TKeyMove::Home, true, "C1", "D A B"},
        {"T1", TKeyMove::Up, true, "T1", "E T2"}, // exchanges its data with its channel
        {"T1", TKeyMove::Down, true, "E", "T2 T1"},
        {"T2", TKeyMove::Down, false, "", ""},
        {"Video", TKeyMove::Up, false, "", ""},
        {"Video", TKeyMove::End, false, "", ""},
    };
    for (const auto &c : cases) {
        // The table has no label, so the trace is built from the focused name and the key's
        // numeric value.
        SCOPED_TRACE(std::string(c.focused) + " key " + std::to_string(int(c.key)));
        tree.clear();
        BuildTree(tree, kKeyList);
        TNode *focused = Find(tree, c.focused);
        tree.setFocusedNode(focused);
        // The node is also selected so the check below can show that KeyMove clears the selection.
        tree.setSelected(focused, true);
        EXPECT_EQ(KeyMove(tree, c.key), c.moves);
        EXPECT_EQ(tree.selectedCount(), 0) << "no node stays selected";
        EXPECT_EQ(tree.focusedNode(), focused);
        // A refused move must leave the whole tree as built, not only the holder's children.
        if (c.moves)
            EXPECT_EQ(ChildNames(tree, c.holder), c.children);
        else
            EXPECT_EQ(Outline(tree), kKeyList);
    }
}

// B is expected to become an audio track of A once both are equal channels with different audio
// PIDs.
TEST_F(TreeTest, KeyMoveOntoAnEqualChannelJoinsIt)
{
    BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 A\n      5 B\n");
    for (TNode *node : {Find(tree, "A"), Find(tree, "B")}) {
        // Both get SID 7; all other tuning fields keep their defaults, so the channels differ only
        // in APID, 0x101 for A and 0x102 for B.
        node->data.Tuning.SID = 7;
        node->data.Tuning.APID = quint16(node->data.Name == QLatin1String("A") ? 0x101 : 0x102);
    }
    tree.setFocusedNode(Find(tree, "B"));
    EXPECT_TRUE(KeyMove(tree, TKeyMove::Up));
    EXPECT_EQ(Outline(tree), "0 R\n  1 V\n    3 C\n      5 A\n        7 B\n");
}

TEST_F(TreeTest, SelectAllTakesTheShownNodesOfTheFocusedLevel)
{
    // Two roots with the same branch names, so one level holds nodes of both roots.
    BuildTree(tree,
              "0 R\n  1 Video\n    3 A\n      5 A1\n    3 B\n      5 B1\n  2 Audio\n    4 C\n      6 C1\n"
              "0 S\n  1 Video\n    3 D\n      5 D1\n  2 Audio\n");
    for (const char *open : {"R", "Video", "A", "B", "Audio", "S"})
        tree.setExpanded(Find(tree, open), true); // C and S's Video stay closed
    tree.setVisible(Find(tree, "B"), false);      // hidden by a search
    const struct {
        const char *focused;
        std::vector<const char *> selected;
    } cases[] = {
        {nullptr, {"R", "S"}},
        {"S", {"R", "S"}},
        {"A", {"A", "C"}}, // not B, hidden; not D, in a closed branch
        {"A1", {"A1"}},    // not B1 under hidden B, not C1 under closed C
        {"Audio", {"Video", "Audio", "Video", "Audio"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.focused ? c.focused : "none");
        tree.clearSelection();
        // D1 sits on another level than most focused nodes and must drop out of the selection.
        tree.setSelected(Find(tree, "D1"), true); // another level: it goes
        tree.setFocusedNode(c.focused ? Find(tree, c.focused) : nullptr);
        SelectShownLevel(tree);
        std::vector<std::string> names;
        for (const TNode *node : tree.selectedNodes())
            names.push_back(node->data.Name.toStdString());
        // Names are compared in order, so selectedNodes is expected in tree order, which is why
        // the Audio row reads Video, Audio, Video, Audio.
        EXPECT_EQ(names, std::vector<std::string>(c.selected.begin(), c.selected.end()));
    }
}

TEST_F(TreeTest, CollapseTreeClosesHiddenNodesTooAndExpandOpensOnlyContainers)
{
    BuildTree(tree, "0 R\n  1 Video\n    3 A\n      5 A1\n        7 T\n");
    for (const char *name : {"R", "Video", "A"})
        tree.setExpanded(Find(tree, name), true);
    // A is hidden while still expanded, to show that collapsing reaches hidden nodes too.
    tree.setVisible(Find(tree, "A"), false);
    CollapseTree(tree);
    // A1 was never expanded and is checked only to confirm it stays closed.
    for (const char *name : {"R", "Video", "A", "A1"})
        EXPECT_FALSE(Find(tree, name)->isExpanded()) << name;
    ExpandTree(tree);
    // Expanding opens the hidden A as well.
    for (const char *name : {"R", "Video", "A"})
        EXPECT_TRUE(Find(tree, name)->isExpanded()) << name;
    EXPECT_FALSE(Find(tree, "A1")->isExpanded()) << "channels keep their state";
}

} // namespace
