/*
 * Keeps the shown rows as a vector of node and depth, sorted in tree order. Rebuild fills it in
 * one walk, and the node hooks patch it in place. Every row lookup is a binary search that
 * compares paths of child indexes, so it relies on the vector staying in tree order and on nodes'
 * current rows.
 */
#include "tree/RowLayout.h"

#include <algorithm>
#include <array>

namespace {

// Deeper than any list goes: root, branch, category, channel, audio track.
constexpr int kMaxPathLength = 8;

// The rows from the top level down to `node`; returns how many.
int PathOf(const TNode *node, std::array<int, kMaxPathLength> &path)
{
    int length = 0;
    // The walk stops at the invisible root, or after eight steps for a deeper node.
    for (const TNode *up = node; !up->isInvisibleRoot() && length < kMaxPathLength; up = up->holder())
        path[size_t(length++)] = up->row();
    // The path is collected from the node upward, so it is reversed to read from the top level
    // down.
    std::reverse(path.begin(), path.begin() + length);
    return length;
}

// Whether `a` comes before `b` in tree order (a node before its children).
bool PrecedesInTreeOrder(const TNode *a, const TNode *b)
{
    std::array<int, kMaxPathLength> pathA{}, pathB{};
    const int lengthA = PathOf(a, pathA);
    const int lengthB = PathOf(b, pathB);
    // A path that is a prefix of another comes first, so a node precedes its children. For
    // example, [1] precedes [1,0], and [0,3] precedes [1].
    return std::lexicographical_compare(pathA.begin(), pathA.begin() + lengthA, pathB.begin(), pathB.begin() + lengthB);
}

} // namespace

void TRowLayout::rebuild(const ChannelTree &tree, bool leaveOutHidden)
{
    m_leaveOutHidden = leaveOutHidden;
    m_rows.clear(); // keeps its capacity for the next time
    // An empty tree leaves no rows. Otherwise the walk starts at the holder of the top-level
    // nodes.
    if (const TNode *first = tree.firstTopLevel())
        appendShownBelow(first->holder(), 0, m_rows);
}

void TRowLayout::appendShownBelow(const TNode *holder, int depth, std::vector<TShownRow> &rows) const
{
    // The invisible root is never collapsed; any other holder shows its children only while
    // expanded.
    if (!holder->isInvisibleRoot() && !holder->isExpanded())
        return;
    // The holders being walked, each with the row of its next child.
    std::vector<std::pair<const TNode *, int>> open{{holder, 0}};
    while (!open.empty()) {
        // The references are taken again on each pass, because emplace_back at 484 may reallocate
        // `open`.
        auto &[walked, next] = open.back();
        if (next == walked->childCount()) {
            open.pop_back();
            continue;
        }
        TNode *node = walked->child(next++);
        if (isLeftOut(node))
            continue;
        // One open holder means the children of `holder` itself, at `depth`. For example, a
        // top-level node of the root gets depth 0 + 1 - 1 = 0.
        rows.push_back({node, depth + int(open.size()) - 1});
        // A left-out node is never pushed, so nothing below it is walked either.
        if (node->isExpanded() && node->childCount() > 0)
            open.emplace_back(node, 0);
    }
}

void TRowLayout::nodeArrived(TNode *node)
{
    if (isLeftOut(node))
        return;
    // The node is shown only if every ancestor is expanded and none is left out.
    for (const TNode *up = node->parent(); up; up = up->parent()) {
        if (!up->isExpanded() || isLeftOut(up))
            return; // not shown
    }
    // The node comes first, followed by everything it shows while expanded.
    std::vector<TShownRow> arrived{{node, node->depth()}};
    appendShownBelow(node, node->depth() + 1, arrived);
    // The insertion point is where the first row that does not precede the node stands, using
    // paths as the tree is now.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), node, [](const TShownRow &row, const TNode *n) {
        return PrecedesInTreeOrder(row.node, n);
    });
    m_rows.insert(at, arrived.begin(), arrived.end());
}

void TRowLayout::nodeLeaving(const TNode *node)
{
    const int row = rowOf(node);
    // This removes the node's own row together with every deeper row right after it.
    if (row >= 0)
        m_rows.erase(m_rows.begin() + row, endOfRowsBelow(row));
}

void TRowLayout::nodeOpened(const TNode *node)
{
    const int row = rowOf(node);
    // If the next row is deeper, the node's children are shown already, and inserting again would
    // repeat them.
    if (row < 0 || endOfRowsBelow(row) != m_rows.begin() + row + 1)
        return; // not shown, or open already
    std::vector<TShownRow> below;
    // The children go one level below the node's own row.
    appendShownBelow(node, m_rows[size_t(row)].depth + 1, below);
    m_rows.insert(m_rows.begin() + row + 1, below.begin(), below.end());
}

void TRowLayout::nodeClosed(const TNode *node)
{
    const int row = rowOf(node);
    // Unlike nodeLeaving, this keeps the node's own row and removes only what is below it.
    if (row >= 0)
        m_rows.erase(m_rows.begin() + row + 1, endOfRowsBelow(row));
}

std::vector<TRowLayout::TShownRow>::iterator TRowLayout::endOfRowsBelow(int row)
{
    const int depth = m_rows[size_t(row)].depth;
    // The search ends at the first later row at the same depth or shallower, or at the end.
    return std::find_if(m_rows.begin() + row + 1, m_rows.end(), [&](const TShownRow &r) { return r.depth <= depth; });
}

int TRowLayout::rowOf(const TNode *node) const
{
    if (!node || node->isInvisibleRoot())
        return -1;
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), node, [](const TShownRow &row, const TNode *n) {
        // The inequality test skips the two path walks when the row is the node itself.
        return row.node != n && PrecedesInTreeOrder(row.node, n);
    });
    return at != m_rows.end() && at->node == node ? int(at - m_rows.begin()) : -1;
}

std::vector<std::pair<TNode *, TNode *>> TRowLayout::siblingRuns(int first, int last) const
{
    std::vector<std::pair<TNode *, TNode *>> runs;
    for (int row = first; row <= last;) {
        int end = row;
        // A row whose children are shown ends its run, because the next row is its child, not its
        // sibling.
        while (end < last && node(end + 1) == node(end)->nextSibling())
            ++end;
        runs.emplace_back(node(row), node(end));
        row = end + 1;
    }
    return runs;
}

bool TRowLayout::hasShownChildren(const TNode *node) const
{
    // With nothing left out, any child counts.
    if (!m_leaveOutHidden)
        return node->childCount() > 0;
    // Only direct children are checked: one visible child is enough.
    for (int row = 0; row < node->childCount(); ++row) {
        if (node->child(row)->isVisible())
            return true;
    }
    return false;
}
