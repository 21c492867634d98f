/*
 * Checks the three helpers a tree view draws a node with. The text is the node's name. The image
 * index depends on the kind, the tuning's Encrypted byte and focus. The tooltip formats a
 * channel's or track's tuning. Each test builds bare TNode values, so no ChannelTree is needed.
 */
#include "tree/NodeDisplay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(NodeDisplay, TextIsTheName)
{
    TNode node;
    node.data.Name = QStringLiteral("Das Erste");
    EXPECT_EQ(treeSourceGetText(node), QStringLiteral("Das Erste"));
}

TEST(NodeDisplay, IconByKindFlagsAndFocus)
{
    // Each row gives the image index expected without and with focus. In this table the root gives
    // 3 either way, and branches and categories give 5 and 6. Channels and tracks switch to 4 on
    // focus, while their unfocused index follows the flags byte.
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
        // The kind and flags go into the message so a failing row can be told apart inside the
        // loop.
        EXPECT_EQ(treeSourceGetImageIndex(node, false), c.unfocused) << int(c.kind) << ' ' << int(c.flags);
        EXPECT_EQ(treeSourceGetImageIndex(node, true), c.focused) << int(c.kind) << ' ' << int(c.flags);
    }
}

} // namespace

TEST(NodeDisplay, ToolTipShowsTheTuning)
{
    TNode satellite;
    satellite.kind = nkVideoChannel;
    TTuningData &s = satellite.data.Tuning;
    s.TunerType = 1;
    // OrbitalPos counts tenths of a degree here, so 192 prints as 19.2 east. Polarity 0 prints as
    // H.
    s.OrbitalPos = 192;
    s.Frequency = 11494;
    s.Polarity = 0;
    s.Symbolrate = 22000;
    s.SID = 28006;
    s.VPID = 101;
    s.APID = 102;
    s.Encrypted = kFlagEncrypted;
    EXPECT_EQ(
        NodeToolTip(satellite),
        QStringLiteral(
            "19.2\u00B0E \u00B7 11494 MHz H \u00B7 SR 22000\nSID 28006 \u00B7 VPID 101 \u00B7 APID 102\nEncrypted"));
    // 3550 tenths lies past 180 degrees, so it prints as 3600 - 3550 = 50 tenths, which is 5.0
    // west. Polarity 1 prints as V, and a zero Encrypted byte prints as Free to air.
    s.OrbitalPos = 3550; // 5.0 degrees west
    s.Polarity = 1;
    s.Encrypted = 0;
    EXPECT_TRUE(NodeToolTip(satellite).startsWith(QStringLiteral("5.0\u00B0W \u00B7 11494 MHz V")));
    EXPECT_TRUE(NodeToolTip(satellite).endsWith(QStringLiteral("\nFree to air")));

    TNode track;
    track.kind = nkAudioTrack;
    track.data.Tuning.APID = 103;
    std::memcpy(track.data.Tuning.Language, "deu", 3);
    // A track's tooltip holds only its APID and the three language letters, with no satellite
    // line.
    EXPECT_EQ(NodeToolTip(track), QStringLiteral("APID 103 \u00B7 deu"));

    TNode category;
    category.kind = nkVideoCategory;
    // A category carries no tuning, so it gets no tooltip at all.
    EXPECT_TRUE(NodeToolTip(category).isEmpty());
}
