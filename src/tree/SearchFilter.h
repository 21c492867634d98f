#pragma once
// The search of the source list: which nodes its text leaves visible.

#include "tree/ChannelTree.h"

#include <QByteArray>
#include <QString>

// The search text as the filter compares it: the box's text in the system
// code page with the letters A to Z lower-cased.
QByteArray SearchKey(const QString &boxText);

// Shows every channel whose name holds the key (every channel for an empty
// key) and every channel that holds a visible channel, then every root,
// branch and category with a visible child. Audio tracks keep their state.
// A node that ends up hidden leaves the selection and the focus. Returns how
// many nodes are hidden afterwards.
int ApplySearch(ChannelTree &tree, const QByteArray &key);
