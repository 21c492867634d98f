/*
 * Sums glibc's allocated chunk bytes and its mmapped block bytes.
 */
#include "HeapInUse.h"

#include <malloc.h>

std::size_t HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
