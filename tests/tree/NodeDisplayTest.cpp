#include "tree/NodeDisplay.h"

#include <gtest/gtest.h>

namespace {

TEST(NodeDisplay, TextIsTheName)
{
    TNode node;
    node.data.Name = QStringLiteral("Das Erste");
    EXPECT_EQ(treeSourceGetText(node), QStringLiteral("Das Erste"));
}

TEST(NodeDisplay, IconByKindFlagsAndFocus)
{
    const struct {
        TNodeKind kind;
        quint8 flags;
        int unfocused, focused;
    } cases[] = {
        {nkRoot, 0x00, 3, 3},          {nkVideoBranch, 0x00, 5, 6},   {nkAudioBranch, 0x00, 5, 6},
        {nkVideoCategory, 0x00, 5, 6}, {nkAudioCategory, 0x01, 5, 6}, {nkVideoChannel, 0x18, 0, 4},
        {nkVideoChannel, 0x19, 1, 4},  {nkAudioChannel, 0x10, 2, 4},  {nkAudioChannel, 0x11, 7, 4},
        {nkAudioTrack, 0x09, 1, 4}, // encrypted with video
        {nkAudioTrack, 0x11, 7, 4}, // encrypted, no video
        {nkAudioTrack, 0x90, 0, 4}, // audio bit
        {nkAudioTrack, 0x80, 2, 4},
    };
    for (const auto &c : cases) {
        TNode node;
        node.kind = c.kind;
        node.data.Tuning.Encrypted = c.flags;
        EXPECT_EQ(treeSourceGetImageIndex(node, false), c.unfocused) << int(c.kind) << ' ' << int(c.flags);
        EXPECT_EQ(treeSourceGetImageIndex(node, true), c.focused) << int(c.kind) << ' ' << int(c.flags);
    }
}

} // namespace
