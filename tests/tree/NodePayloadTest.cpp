/*
 * Round-trips a TNode through treeDestSaveNode and treeDestLoadNode over a QDataStream. It also
 * checks that an empty, cut-short or wrongly kinded payload makes the load fail without writing
 * anything into the target node.
 */
#include "tree/NodePayload.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray Saved(const TNode &node)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    treeDestSaveNode(node, stream);
    return bytes;
}

const TNode &Sample()
{
    // One static node, refilled on each call, so callers get a reference that outlives the call.
    static TNode node;
    node.kind = nkAudioChannel;
    node.data.Name = QStringLiteral("Deutschlandfunk \u00e4\u20ac");
    node.data.CreationIndex = 42;
    auto *bytes = reinterpret_cast<unsigned char *>(&node.data.Tuning);
    // Each tuning byte gets i * 7 + 1, cut to a byte, so a shifted or dropped byte shows up in the
    // memcmp below.
    for (int i = 0; i < kTuningDataSize; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    return node;
}

TEST(NodePayload, RoundTripCopiesTheDataByValue)
{
    const TNode &original = Sample();
    const QByteArray bytes = Saved(original);

    TNode copy;
    QDataStream in(bytes);
    ASSERT_TRUE(treeDestLoadNode(in, copy));
    EXPECT_EQ(copy.kind, original.kind);
    EXPECT_EQ(copy.data.Name, original.data.Name);
    EXPECT_EQ(copy.data.CreationIndex, 42u);
    EXPECT_EQ(std::memcmp(&copy.data.Tuning, &original.data.Tuning, kTuningDataSize), 0);

    // Renaming the copy must leave the original's name as it was, so the loaded node holds its own
    // data.
    copy.data.Name = QStringLiteral("renamed");
    EXPECT_EQ(original.data.Name, QStringLiteral("Deutschlandfunk \u00e4\u20ac"));
}

TEST(NodePayload, DamagedPayloadLeavesTheNodeAlone)
{
    QByteArray badKind = Saved(Sample());
    // Overwriting the last byte with 8 must make the load refuse the payload, as the loop below
    // expects.
    badKind.back() = 8;
    const QByteArray cases[] = {QByteArray(), Saved(Sample()).chopped(1), Saved(Sample()).first(30), badKind};
    for (const QByteArray &bytes : cases) {
        TNode node;
        node.data.Name = QStringLiteral("untouched");
        QDataStream in(bytes);
        EXPECT_FALSE(treeDestLoadNode(in, node)) << bytes.size();
        EXPECT_EQ(node.data.Name, QStringLiteral("untouched"));
        EXPECT_EQ(node.kind, nkRoot);
    }
}

} // namespace
