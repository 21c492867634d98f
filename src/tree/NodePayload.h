#pragma once
// A node's payload in a stream, for moves between the lists and for the
// clipboard: its data (tuning data, name, creation index) and its kind. The
// caller frames the stream (which nodes, how many children).

#include "tree/ChannelNode.h"

#include <QDataStream>

void treeDestSaveNode(const TNode &node, QDataStream &stream);

// Reads a payload into a new node. Returns false, leaving the node as it
// was, when the stream ends early or holds a kind no node has.
bool treeDestLoadNode(QDataStream &stream, TNode &node);
