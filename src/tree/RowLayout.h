#pragma once
// The rows a tree view of a channel list shows, top to bottom: every node
// whose parents are all expanded, with its depth. Built in one walk over the
// nodes, so a view lays out a million rows in milliseconds, and a node's row
// is found by its place in tree order, without a table of rows.

#include "tree/ChannelTree.h"

#include <utility>
#include <vector>

class TRowLayout {
public:
    // Reads the rows of `tree` again; while `leaveOutHidden`, a node a
    // search has hidden is left out with everything below it.
    void rebuild(const ChannelTree &tree, bool leaveOutHidden);

    int count() const { return static_cast<int>(m_rows.size()); }
    TNode *node(int row) const { return m_rows[static_cast<size_t>(row)].node; }
    int depth(int row) const { return m_rows[static_cast<size_t>(row)].depth; }
    // One node changes place without the rows being read again, each at the
    // cost of moving the rows after it: a node that joined the list shows
    // with what it holds expanded, a node about to leave goes with what it
    // holds. The rows must stand for the list as it was before.
    void nodeArrived(TNode *node);
    void nodeLeaving(const TNode *node);
    // A node was expanded or collapsed: what it holds comes or goes.
    void nodeOpened(const TNode *node);
    void nodeClosed(const TNode *node);

    // The row of `node`; -1 when it is not shown.
    int rowOf(const TNode *node) const;
    // The rows from `first` to `last` as runs of siblings, each a row right
    // after the other: the first and last node of each run.
    std::vector<std::pair<TNode *, TNode *>> siblingRuns(int first, int last) const;
    // Whether `node` has children that would show once it is expanded.
    bool hasShownChildren(const TNode *node) const;

private:
    struct TShownRow {
        TNode *node;
        int depth;
    };
    bool isLeftOut(const TNode *node) const { return m_leaveOutHidden && !node->isVisible(); }
    // The end of the rows below `row`: the next row not deeper than it.
    std::vector<TShownRow>::iterator endOfRowsBelow(int row);
    // Appends the shown rows below `holder`, whose children have `depth`.
    void appendShownBelow(const TNode *holder, int depth, std::vector<TShownRow> &rows) const;

    std::vector<TShownRow> m_rows;
    bool m_leaveOutHidden = false;
};
