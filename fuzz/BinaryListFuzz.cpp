// Any bytes given to the binary list loader: no crash, no undefined behaviour,
// and whatever loads saves and loads again with the same channels and tracks.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChannelTree tree;
    if (LoadFormat(TSaveFormat::Binary, FuzzInput(data, size), tree))
        CheckSaveAndReload(tree, TSaveFormat::Binary);
    return 0;
}
