/*
 * Builds a file record from a channel or audio-track node. The record's root and category fields
 * come from the node's ancestors, and their converted names are cached between calls. An audio
 * track takes its channel's tuning and overlays its own audio fields.
 */
#include "tree/NodeRecord.h"

#include "channels/CodePages.h"

#include <cstring>

namespace {

const TNode *TopLevelAncestor(const TNode *node)
{
    // The walk starts at the parent, so a top-level node, or null, gives null.
    const TNode *top = node ? node->parent() : nullptr;
    while (top && top->parent())
        top = top->parent();
    return top;
}

using TFieldBytes = char[TRecordText::kMaxLength];

// The first 25 bytes of a name in the code page, all a field keeps, ending
// on a whole character.
QByteArrayView FieldText(QStringView name, int codePage, TFieldBytes &bytes)
{
    return QByteArrayView(bytes, WideToCodePageField(name, codePage, bytes, TRecordText::kMaxLength));
}

void WriteFlags(TChannelRecord &record, quint8 flags)
{
    record.Tuning.Encrypted = flags;
    // The flags are kept in two places in the record, and both get the same value.
    record.FlagsCopy = flags;
}

} // namespace

const QByteArray &TNodeRecordWriter::TCachedName::of(const TNode *ancestor, int codePage)
{
    // The cache is keyed by pointer, so a new node at a freed node's address would reuse the stale
    // text.
    if (ancestor != node) {
        node = ancestor;
        TFieldBytes bytes;
        // A null ancestor, as for a top-level channel, leaves the field empty.
        text = ancestor ? FieldText(ancestor->data.Name, codePage, bytes).toByteArray() : QByteArray();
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
    // A track's parent is taken to be its channel.
    const TNode *channel = track ? node.parent() : &node;

    TChannelRecord record = ZeroChannelRecord();
    const TNode *category = channel ? channel->parent() : nullptr;
    // The root changes only where the category does.
    const TNode *root = category == m_category.node ? m_root.node : TopLevelAncestor(channel);
    record.Root.setText(m_root.of(root, m_codePage));
    record.Category.setText(m_category.of(category, m_codePage));
    TFieldBytes name;
    record.Name.setText(FieldText(node.data.Name, m_codePage, name));
    if (!track) {
        record.Tuning = node.data.Tuning;
        // A channel's record always has the audio-track bit cleared, even if its node carried it.
        WriteFlags(record, quint8(node.data.Tuning.Encrypted & ~kFlagAudioTrack));
        return record;
    }
    // A track carries its own audio stream; everything else is its channel's.
    if (channel)
        record.Tuning = channel->data.Tuning;
    record.Tuning.APID = quint16(node.data.Tuning.APID);
    std::memcpy(record.Tuning.Language, node.data.Tuning.Language, sizeof record.Tuning.Language);
    record.Tuning.AC3 = node.data.Tuning.AC3;
    // A track's record always has the audio-track bit set.
    WriteFlags(record, quint8(node.data.Tuning.Encrypted | kFlagAudioTrack));
    return record;
}
