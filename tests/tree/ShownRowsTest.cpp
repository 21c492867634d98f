/*
 * Checks ShownRowsOnLevel against a brute-force answer. For every pair of rows a view would show,
 * and every depth from 0 to 4, it must return exactly the shown rows between the two that lie on
 * that depth. The helper learns expansion only through the predicate passed in, here read from
 * each node's own flag.
 */
#include "tree/ShownRows.h"

#include "TreeTestSupport.h"

#include <algorithm>

namespace {

// Every pair of shown rows, on every level, against the rows a walk of all
// shown rows between the two finds.
TEST_F(TreeTest, ShownRowsOnALevelAreThoseBetweenTheTwoRows)
{
    BuildTree(tree,
              "0 R1\n"
              "  1 Video\n"
              "    3 C1\n"
              "      5 a\n"
              "        7 a-track\n"
              "      5 b\n"
              "    3 C2 (collapsed)\n"
              "      5 hidden\n"
              "    3 C3\n"
              "      5 c\n"
              "      5 d\n"
              "  2 Audio\n"
              "    4 Empty\n"
              "0 R2 (collapsed)\n"
              "  1 Video\n"
              "0 R3\n"
              "  1 Video\n"
              "    3 C4\n"
              "      5 e\n");
    SetStatesByName(tree);
    // Expansion is given as a callback on model indexes rather than read from the nodes by the
    // helper.
    auto expanded = [this](const QModelIndex &index) { return tree.nodeAt(index)->isExpanded(); };

    std::vector<TNode *> shown; // in the view's order
    for (TNode *node = tree.firstTopLevel(); node;) {
        shown.push_back(node);
        // A collapsed node's subtree is skipped, so its children never count as shown rows.
        node = node->isExpanded() ? node->nextInTreeOrder() : node->nextAfterSubtree();
    }

    for (size_t first = 0; first < shown.size(); ++first) {
        for (size_t last = first; last < shown.size(); ++last) {
            // Depth 4 is the deepest here: R1, Video, C1, a and a-track sit on depths 0 to 4.
            for (int level = 0; level < 5; ++level) {
                std::vector<TNode *> expected;
                for (size_t i = first; i <= last; ++i) {
                    if (shown[i]->depth() == level)
                        expected.push_back(shown[i]);
                }
                std::vector<TNode *> found;
                for (const QModelIndex &index :
                     ShownRowsOnLevel(tree, tree.indexOf(shown[first]), tree.indexOf(shown[last]), level, expanded)
                         .indexes())
                    found.push_back(tree.nodeAt(index));
                // The returned indexes are put into view order first, so only which rows come back
                // is compared, not their order.
                std::ranges::sort(found, [&](TNode *a, TNode *b) {
                    return std::ranges::find(shown, a) < std::ranges::find(shown, b);
                });
                EXPECT_EQ(found, expected) << "from " << shown[first]->data.Name.toStdString() << " to "
                                           << shown[last]->data.Name.toStdString() << " on level " << level;
            }
        }
    }
}

} // namespace
