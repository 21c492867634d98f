/*
 * A hash table with linear probing that maps a node's holder and name to the node. Each slot keeps
 * the hash beside the pointer, so probes and regrowth rarely need to compare names. The table
 * grows before it passes half full, which keeps probing short and guarantees an empty slot.
 */
#include "tree/NodeIndex.h"

#include <QHashFunctions>

TNode *TNodeIndex::find(const TNode *holder, QStringView name) const
{
    // With no slots, the mask in slotOf would wrap around, so nothing is found before the first
    // add.
    if (m_slots.empty())
        return nullptr;
    return m_slots[slotOf(hashOf(holder, name), holder, name)].node;
}

void TNodeIndex::add(TNode *node)
{
    // The count is taken one higher even when the add will only replace a node. With 16 slots,
    // adding to 8 nodes gives 18 > 16, so the table doubles to 32 first.
    if (2 * (m_count + 1) > m_slots.size())
        grow();
    const size_t hash = hashOf(node->holder(), node->data.Name);
    TSlot &slot = m_slots[slotOf(hash, node->holder(), node->data.Name)];
    // Replacing a node of the same holder and name leaves the count as it was.
    m_count += slot.node == nullptr;
    slot = {hash, node};
}

size_t TNodeIndex::hashOf(const TNode *holder, QStringView name)
{
    // Qt's seeded hash: names from a file cannot be chosen to collide.
    return qHashMulti(QHashSeed::globalSeed(), holder, name);
}

size_t TNodeIndex::slotOf(size_t hash, const TNode *holder, QStringView name) const
{
    // Only valid while the size is a power of two, as grow keeps it.
    const size_t mask = m_slots.size() - 1;
    for (size_t index = hash & mask;; index = (index + 1) & mask) {
        const TSlot &slot = m_slots[index];
        if (slot.node == nullptr
            || (slot.hash == hash && slot.node->holder() == holder && slot.node->data.Name == name))
            return index;
    }
}

void TNodeIndex::grow()
{
    // Swapping makes the larger, empty vector the table, leaving the old slots in `old` to be
    // walked.
    std::vector<TSlot> old(m_slots.empty() ? 16 : 2 * m_slots.size());
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const TSlot &slot : old) {
        if (slot.node == nullptr)
            continue;
        // Old slots hold distinct keys, so re-insertion reuses the stored hash and only looks for
        // an empty slot.
        size_t index = slot.hash & mask;
        while (m_slots[index].node != nullptr)
            index = (index + 1) & mask;
        m_slots[index] = slot;
    }
}
