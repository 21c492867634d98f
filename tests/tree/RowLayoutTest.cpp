#include "tree/RowLayout.h"

#include "TreeTestSupport.h"

#include <functional>

namespace {

// The rows of a list with collapsed and hidden nodes, with hidden nodes left
// out or not, against what a walk of every node finds: a node shows when
// every node above it is expanded and, while hidden ones are left out, it
// and every node above it are visible.
TEST_F(TreeTest, RowLayoutShowsTheNodesBelowExpandedOnesInTreeOrder)
{
    BuildTree(tree,
              "0 R1\n"
              "  1 Video\n"
              "    3 C1\n"
              "      5 a\n"
              "        7 a-track\n"
              "      5 b (hidden)\n"
              "      5 c\n"
              "    3 C2 (collapsed)\n"
              "      5 under-collapsed\n"
              "    3 C3 (hidden)\n"
              "      5 under-hidden\n"
              "    3 C4\n"
              "      5 d (hidden)\n"
              "  2 Audio\n"
              "    4 Empty\n"
              "0 R2 (collapsed)\n"
              "  1 Video\n"
              "0 R3\n"
              "  1 Video\n"
              "    3 C5\n"
              "      5 e\n");
    SetStatesByName(tree);

    for (const bool leaveOutHidden : {false, true}) {
        SCOPED_TRACE(leaveOutHidden ? "hidden nodes left out" : "hidden nodes shown");
        auto shows = [&](const TNode *node) {
            for (const TNode *up = node->parent(); up; up = up->parent()) {
                if (!up->isExpanded())
                    return false;
            }
            return !leaveOutHidden || node->isShown();
        };
        TRowLayout layout;
        layout.rebuild(tree, leaveOutHidden);

        int row = 0;
        for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
            const std::string name = node->data.Name.toStdString();
            if (!shows(node)) {
                EXPECT_EQ(layout.rowOf(node), -1) << name;
                continue;
            }
            ASSERT_LT(row, layout.count()) << name;
            EXPECT_EQ(layout.node(row), node) << "row " << row;
            EXPECT_EQ(layout.depth(row), node->depth()) << name;
            EXPECT_EQ(layout.rowOf(node), row) << name;
            bool childShows = false;
            for (int child = 0; child < node->childCount(); ++child)
                childShows = childShows || !leaveOutHidden || node->child(child)->isVisible();
            EXPECT_EQ(layout.hasShownChildren(node), childShows) << name;
            ++row;
        }
        EXPECT_EQ(layout.count(), row);

        // A range of the selection is a run of siblings, one row right after
        // the other; the runs take in every row, each as far as it goes.
        int next = 0;
        for (const auto &[start, end] : layout.siblingRuns(0, layout.count() - 1)) {
            ASSERT_EQ(layout.node(next), start);
            for (; layout.node(next) != end; ++next)
                ASSERT_EQ(layout.node(next + 1), layout.node(next)->nextSibling()) << "row " << next;
            if (++next < layout.count()) {
                EXPECT_NE(layout.node(next), end->nextSibling()) << "row " << next;
            }
        }
        EXPECT_EQ(next, layout.count());
    }

    // Read again after a change, without the rows of before.
    tree.setExpanded(Find(tree, "R1"), false);
    TRowLayout layout;
    layout.rebuild(tree, false);
    layout.rebuild(tree, true);
    EXPECT_EQ(layout.count(), 6) << "R1, R2, and R3 with what it holds";
    EXPECT_EQ(layout.rowOf(Find(tree, "a")), -1);
    EXPECT_EQ(layout.rowOf(Find(tree, "e")), 5);
}

// A node leaving, arriving, opened or closed changes the rows in place to
// what reading them again finds, with what the node holds expanded or not.
TEST_F(TreeTest, RowLayoutFollowsOneNodeInPlace)
{
    const std::string outline = "0 R1\n"
                                "  1 Video\n"
                                "    3 C1\n"
                                "      5 a\n"
                                "        7 a-track\n"
                                "      5 b\n"
                                "    3 C2 (collapsed)\n"
                                "      5 c\n"
                                "    3 C3\n"
                                "      5 d\n"
                                "0 R2\n"
                                "  1 Video\n"
                                "    3 C4\n";
    struct TCase {
        const char *what;
        std::function<void(ChannelTree &tree, TRowLayout &layout)> change;
    };
    // The steps the view takes as the list tells it of each change.
    const auto remove = [](ChannelTree &t, TRowLayout &l, const char *name) {
        l.nodeLeaving(Find(t, name));
        t.removeNode(Find(t, name));
    };
    const auto move = [](ChannelTree &t, TRowLayout &l, const char *name, TNode *holder, int row) {
        TNode *node = Find(t, name);
        l.nodeLeaving(node);
        t.moveNode(node, holder, row);
        l.nodeArrived(node);
    };
    const auto expand = [](ChannelTree &t, TRowLayout &l, const char *name, bool expanded) {
        t.setExpanded(Find(t, name), expanded);
        if (expanded)
            l.nodeOpened(Find(t, name));
        else
            l.nodeClosed(Find(t, name));
    };
    const TCase cases[] = {
        {"an expanded category removed", [&](ChannelTree &t, TRowLayout &l) { remove(t, l, "C1"); }},
        {"a node under a collapsed one removed", [&](ChannelTree &t, TRowLayout &l) { remove(t, l, "c"); }},
        {"a channel with its track moved down into another category",
         [&](ChannelTree &t, TRowLayout &l) { move(t, l, "a", Find(t, "C4"), 0); }},
        {"a category moved up among its siblings",
         [&](ChannelTree &t, TRowLayout &l) { move(t, l, "C3", Find(t, "Video"), 0); }},
        {"a channel moved under a collapsed category",
         [&](ChannelTree &t, TRowLayout &l) { move(t, l, "d", Find(t, "C2 (collapsed)"), 1); }},
        {"a collapsed category opened", [&](ChannelTree &t, TRowLayout &l) { expand(t, l, "C2 (collapsed)", true); }},
        {"an open node opened again", [&](ChannelTree &t, TRowLayout &l) { expand(t, l, "R1", true); }},
        {"an open root closed", [&](ChannelTree &t, TRowLayout &l) { expand(t, l, "R1", false); }},
        {"a node below a collapsed one opened", [&](ChannelTree &t, TRowLayout &l) { expand(t, l, "c", true); }},
        {"a top-level node moved to the end",
         [&](ChannelTree &t, TRowLayout &l) { move(t, l, "R1", t.invisibleRoot(), 2); }},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.what);
        tree.clear();
        BuildTree(tree, outline);
        SetStatesByName(tree);
        TRowLayout followed;
        followed.rebuild(tree, false);
        test.change(tree, followed);
        TRowLayout read;
        read.rebuild(tree, false);
        ASSERT_EQ(followed.count(), read.count());
        for (int row = 0; row < read.count(); ++row) {
            EXPECT_EQ(followed.node(row), read.node(row)) << "row " << row;
            EXPECT_EQ(followed.depth(row), read.depth(row)) << "row " << row;
        }
    }
}

} // namespace
