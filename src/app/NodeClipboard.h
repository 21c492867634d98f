#pragma once
// What the source list puts on the system clipboard at Cut: the cut nodes
// with their subtrees, their names as plain text, and a mark of this cut.
// Nothing reads it back; owning the clipboard is what counts, so that
// another program's copy ends the pending cut.

#include "tree/ChannelNode.h"

#include <QByteArray>
#include <vector>

class QMimeData;

// The clipboard data of a cut; `cutMark` tells this cut from any other.
QMimeData *CutClipboardData(const std::vector<TNode *> &nodes, const QByteArray &cutMark);

// Whether the clipboard still holds the data of that cut.
bool HoldsCut(const QMimeData *clipboard, const QByteArray &cutMark);
