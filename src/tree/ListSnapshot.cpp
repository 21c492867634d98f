#include "tree/ListSnapshot.h"

#include "channels/BinaryChannelFile.h"

TListSnapshot::TListSnapshot(const ChannelTree &tree) : m_next(tree.firstTopLevel()), m_bytes(BinaryFileHeader())
{
    // Room for a record of every node at once: growing a large copy on the
    // way would move all of it, more than one slice's work at a time.
    m_bytes.reserve(m_bytes.size() + qsizetype(tree.nodeCount()) * kChannelRecordSize);
}

bool TListSnapshot::copy(int nodes)
{
    for (; m_next && nodes > 0; m_next = m_next->nextInTreeOrder(), --nodes) {
        if (TNodeRecordWriter::WritesRecord(*m_next))
            m_bytes.append(RecordBytes(m_writer.recordFor(*m_next)));
    }
    return !m_next;
}
