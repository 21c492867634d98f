#pragma once
// Sorting the source list: the children of every node by name, or back into
// the order in which the file held them.

#include "tree/ChannelNode.h"

#include <QByteArray>

#include <memory>

class ChannelTree;
struct UCollator;

// What a node is sorted by, worked out once a sort.
struct TNodeSortKey {
    TNodeKind kind = nkRoot;
    quint32 creationIndex = 0;
    QByteArray nameKey; // by name only: the collation key of the name
};

// Works out the keys of one sort; by name it holds the collator of the user's
// locale.
class TNodeSortKeys {
public:
    explicit TNodeSortKeys(bool byName);
    // Without the name a node's key compares by name as an empty name.
    TNodeSortKey of(const TNode &node, bool withName = true) const;

private:
    struct TCloseCollator {
        void operator()(UCollator *collator) const;
    };
    std::unique_ptr<UCollator, TCloseCollator> m_collator; // null by creation index
    bool m_keepsAscii = false;                             // ASCII names skip the round trip through the code page
};

// Negative when node a goes before node b, 0 when the sort leaves the two as
// they are. Roots, branches and audio tracks tie with any node; a category
// compares only with categories of its own kind; a channel with any node. By
// name without case, the names as the system code page keeps them; else by
// creation index, which restores the order of the file.
int tvChannelsCompareNodes(const TNodeSortKey &a, const TNodeSortKey &b, bool byName);

// Sorts the children of every node, on every level, by tvChannelsCompareNodes.
// The sort is stable: nodes that tie keep their order. The views see one
// layout change.
void SortList(ChannelTree &tree, bool byName);
