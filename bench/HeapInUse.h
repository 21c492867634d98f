#pragma once
// The bytes the program holds on the heap, to tell what a structure costs.

#include <cstddef>

// glibc's count of allocated bytes, chunk overhead included, mmapped blocks too.
std::size_t HeapBytesInUse();
