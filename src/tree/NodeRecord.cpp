#include "tree/NodeRecord.h"

#include "channels/CodePages.h"

#include <cstring>

namespace {

const TNode *TopLevelAncestor(const TNode *node)
{
    const TNode *top = node ? node->parent() : nullptr;
    while (top && top->parent())
        top = top->parent();
    return top;
}

void WriteFlags(TChannelRecord &record, quint8 flags)
{
    record.Tuning.Encrypted = flags;
    record.FlagsCopy = flags;
}

} // namespace

const QByteArray &TNodeRecordWriter::TCachedName::of(const TNode *ancestor)
{
    if (ancestor != node) {
        node = ancestor;
        text = ancestor ? WideToAnsi(ancestor->data.Name) : QByteArray();
    }
    return text;
}

bool TNodeRecordWriter::WritesRecord(const TNode &node)
{
    return IsChannelKind(node.kind) || node.kind == nkAudioTrack;
}

TChannelRecord TNodeRecordWriter::recordFor(const TNode &node)
{
    const bool track = node.kind == nkAudioTrack;
    const TNode *channel = track ? node.parent() : &node;

    TChannelRecord record = ZeroChannelRecord();
    record.Root.setText(m_root.of(TopLevelAncestor(channel)));
    record.Category.setText(m_category.of(channel ? channel->parent() : nullptr));
    record.Name.setText(WideToAnsi(node.data.Name));
    if (!track) {
        record.Tuning = node.data.Tuning;
        WriteFlags(record, quint8(node.data.Tuning.Encrypted & ~kFlagAudioTrack));
        return record;
    }
    // A track carries its own audio stream; everything else is its channel's.
    if (channel)
        record.Tuning = channel->data.Tuning;
    record.Tuning.APID = quint16(node.data.Tuning.APID);
    std::memcpy(record.Tuning.Language, node.data.Tuning.Language, sizeof record.Tuning.Language);
    record.Tuning.AC3 = node.data.Tuning.AC3;
    WriteFlags(record, quint8(node.data.Tuning.Encrypted | kFlagAudioTrack));
    return record;
}
