#pragma once
// Nodes found by what holds them and their name, in time independent of how
// many there are. A table of the nodes themselves, which keep their names:
// 16 bytes a node and no allocation of its own for each.

#include "tree/ChannelNode.h"

#include <QStringView>

#include <cstddef>
#include <vector>

class TNodeIndex {
public:
    // The node of that holder and name, or null.
    TNode *find(const TNode *holder, QStringView name) const;
    // Adds a node under its holder and name, in place of one of the same.
    // Neither may change while the node is in the index.
    void add(TNode *node);

private:
    struct TSlot {
        size_t hash = 0;
        TNode *node = nullptr;
    };
    static size_t hashOf(const TNode *holder, QStringView name);
    // The slot of the node of that holder and name, or the empty one where it would go.
    size_t slotOf(size_t hash, const TNode *holder, QStringView name) const;
    void grow();

    std::vector<TSlot> m_slots; // a power of two of them, at most half in use
    size_t m_count = 0;
};
