#pragma once
// The names a save would not write as the list shows them. Every format keeps
// 25 bytes of a name in the code page and writes a character the code page
// lacks as "?" (or drops a mark); the text formats also write a tab, line
// break or zero byte as a space and lose the spaces at either end on reading.

#include "channels/SystemLocale.h"
#include "tree/ChannelListFile.h"

#include <QString>

#include <vector>

struct TChangedName {
    const TNode *node;
    QString path;    // the names from the top level down to the node's own
    QString shown;   // the name the list shows
    QString written; // what the file holds of it, read back
};

// Each root, category, channel and audio track whose name a save of `nodes`
// in the format writes otherwise, once, in tree order. Names are written in
// the code page.
std::vector<TChangedName> NamesChangedBySave(const ChannelTree &tree, TSaveNodes nodes, TSaveFormat format,
                                             int codePage = SystemAnsiCodePage());

// The names from the top level down to the node's own, joined by " / ".
QString NodePath(const TNode &node);
