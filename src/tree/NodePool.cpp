/*
 * Hands out node-sized allocations from blocks of 4096 slots and takes them back onto a singly
 * linked free list. Blocks are never returned to the system. Any other size goes to the global
 * operator new and delete.
 */
#include "tree/NodePool.h"

#include "tree/ChannelNode.h"

#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Free slots stay poisoned, so a node used after its deletion is still reported.
#define QUILLANE_POISON(slot) ASAN_POISON_MEMORY_REGION((slot), sizeof(TNode))
#define QUILLANE_UNPOISON(slot) ASAN_UNPOISON_MEMORY_REGION((slot), sizeof(TNode))
#else
#define QUILLANE_POISON(slot) ((void)(slot))
#define QUILLANE_UNPOISON(slot) ((void)(slot))
#endif

namespace {

constexpr std::size_t kSlotsPerBlock = 4096;

// A free slot reuses the node's own bytes for the link to the next free slot.
union TSlot {
    TSlot *next;
    alignas(TNode) unsigned char storage[sizeof(TNode)];
};

struct TPool {
    std::vector<std::unique_ptr<TSlot[]>> blocks;
    TSlot *free = nullptr;
};

// Never destroyed: a tree that outlives the other statics can still free its nodes.
TPool &Pool()
{
    static TPool *pool = new TPool;
    return *pool;
}

void AddBlock(TPool &pool)
{
    auto block = std::make_unique<TSlot[]>(kSlotsPerBlock);
    // Filling the list from the back leaves the block's first slot at its head, so slots are
    // handed out in address order.
    for (std::size_t i = kSlotsPerBlock; i-- > 0;) {
        block[i].next = pool.free;
        pool.free = &block[i];
        // Each slot is poisoned only after its link is written, since writing to a poisoned slot
        // would be reported.
        QUILLANE_POISON(&block[i]);
    }
    pool.blocks.push_back(std::move(block));
}

} // namespace

void *NodePool::Allocate(std::size_t size)
{
    // A request of any other size, such as for a larger derived type, bypasses the pool.
    if (size != sizeof(TNode))
        return ::operator new(size);
    TPool &pool = Pool();
    if (!pool.free)
        AddBlock(pool);
    TSlot *slot = pool.free;
    // The slot must be unpoisoned before its link is read on the next line.
    QUILLANE_UNPOISON(slot);
    pool.free = slot->next;
    return slot;
}

void NodePool::Release(void *memory, std::size_t size) noexcept
{
    if (size != sizeof(TNode)) {
        ::operator delete(memory);
        return;
    }
    auto *slot = static_cast<TSlot *>(memory);
    TPool &pool = Pool();
    // The link is stored before the slot is poisoned, for the same reason as in AddBlock.
    slot->next = pool.free;
    pool.free = slot;
    QUILLANE_POISON(slot);
}
