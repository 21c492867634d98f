#pragma once
// Storage for tree nodes. A list holds a node per channel and is freed whole
// when another list is opened, so nodes come from large blocks and go back to
// a free list instead of one malloc and free each.

#include <cstddef>

namespace NodePool {

void *Allocate(std::size_t size);
void Release(void *memory, std::size_t size) noexcept;

} // namespace NodePool
