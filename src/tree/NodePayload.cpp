/*
 * Writes and reads a node's payload in a fixed order: the raw tuning bytes, then the name, the
 * creation index and the kind.
 */
#include "tree/NodePayload.h"

void treeDestSaveNode(const TNode &node, QDataStream &stream)
{
    stream.writeRawData(reinterpret_cast<const char *>(&node.data.Tuning), kTuningDataSize);
    stream << node.data.Name << node.data.CreationIndex << quint8(node.kind);
}

bool treeDestLoadNode(QDataStream &stream, TNode &node)
{
    // The payload is read into a local value, so a failed read leaves `node` untouched.
    TChannelData data{ZeroTuningData(), 0, QString()};
    quint8 kind = 0;
    if (stream.readRawData(reinterpret_cast<char *>(&data.Tuning), kTuningDataSize) != kTuningDataSize)
        return false;
    stream >> data.Name >> data.CreationIndex >> kind;
    // The kind is checked before the cast at 202, so no enum value outside the node kinds is made.
    if (stream.status() != QDataStream::Ok || kind > kLastNodeKind)
        return false;
    node.data = std::move(data);
    node.kind = static_cast<TNodeKind>(kind);
    return true;
}
