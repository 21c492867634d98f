#pragma once
// A copy of a whole list in the bytes of a binary channel list file, taken a
// slice of nodes at a time, so that copying a large list never holds up the
// work around it for long. The list must not change between two slices: a
// change makes the copy worthless, and whoever changed the list starts anew.

#include "tree/ChannelTree.h"
#include "tree/NodeRecord.h"

#include <QByteArray>

class TListSnapshot {
public:
    explicit TListSnapshot(const ChannelTree &tree);

    // Copies up to `nodes` more nodes; true once the whole list is copied.
    bool copy(int nodes);
    // The bytes of the file, complete once copy() returned true.
    const QByteArray &bytes() const { return m_bytes; }

private:
    const TNode *m_next;
    TNodeRecordWriter m_writer;
    QByteArray m_bytes;
};
