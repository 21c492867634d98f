// Any text given to the tab-separated reader: no crash, no undefined
// behaviour, and imported channels save and load again unchanged in number.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ChannelTree tree;
    if (LoadFormat(TSaveFormat::TabSeparated, FuzzInput(data, size), tree))
        CheckSaveAndReload(tree, TSaveFormat::TabSeparated);
    return 0;
}
