/*
 * Tests for TTreeBuilder, which files channel records into a ChannelTree under a root, a Video or
 * Audio branch, a category and the channel itself. The expected outlines show the kind numbers: 0
 * root, 1 and 2 the branches, 3 and 4 categories, 5 and 6 channels. The tests check how roots and
 * categories are found again by name, which default texts stand in for empty names, the creation
 * index of each node, the stored tuning data and the charset used to read names. Each test feeds
 * records through Add, which keeps one update batch open for the whole run of records.
 */
#include "tree/TreeBuilder.h"

#include "../support/Records.h"
#include "TreeTestSupport.h"
#include "channels/ProgramTexts.h"

#include <vector>

namespace {

class TreeBuilderTest : public TreeTest {
protected:
    // Tests change the default texts with SetProgramText, so they are reset here to keep later
    // tests on the defaults.
    ~TreeBuilderTest() override { ResetProgramTexts(); }

    void Add(const std::vector<TChannelRecord> &records) { AddTo(tree, records); }

    // Static so a tree outside the fixture, which has no model tester attached, can be filled the
    // same way; the batch is declared first, so it outlives the builder.
    static void AddTo(ChannelTree &list, const std::vector<TChannelRecord> &records)
    {
        TUpdateBatch batch(list);
        TTreeBuilder builder(list);
        for (const TChannelRecord &record : records)
            builder.AddChannelRecord(record);
    }
};

TEST_F(TreeBuilderTest, VideoAndRadioChannelsOfOneRootShareIt)
{
    Add({SatChannel("Astra", "News", "ZDF"), RadioChannel("Astra", "News", "DLF"), SatChannel("Astra", "News", "ARD")});
    // Each branch gets its own News category, and the channels stay in record order within it.
    EXPECT_EQ(Outline(tree),
              "0 Astra\n"
              "  1 Video\n"
              "    3 News\n"
              "      5 ZDF\n"
              "      5 ARD\n"
              "  2 Audio\n"
              "    4 News\n"
              "      6 DLF\n");
}

TEST_F(TreeBuilderTest, RootWithoutVideoChannelsKeepsAnEmptyVideoBranch)
{
    Add({RadioChannel("Radio", "Pop", "One")});
    // A radio-only root still gets its Video branch before the Audio one.
    EXPECT_EQ(Outline(tree), "0 Radio\n  1 Video\n  2 Audio\n    4 Pop\n      6 One\n");
}

TEST_F(TreeBuilderTest, EmptyTextsGetTheCurrentDefaults)
{
    Add({SatChannel("", "", "")});
    // An empty root, category and channel name become Root, (not defined) and Channel.
    EXPECT_EQ(Outline(tree), "0 Root\n  1 Video\n    3 (not defined)\n      5 Channel\n  2 Audio\n");

    // Clearing forces a new root, so the texts set next are read when the nodes are created.
    tree.clear();
    SetProgramText(TProgramText::Root, QStringLiteral("Wurzel"));
    SetProgramText(TProgramText::NotDefined, QStringLiteral("(nicht definiert)"));
    SetProgramText(TProgramText::Channel, QStringLiteral("Kanal"));
    SetProgramText(TProgramText::Video, QStringLiteral("Bild"));
    SetProgramText(TProgramText::Audio, QStringLiteral("Ton"));
    Add({SatChannel("", "", "")});
    EXPECT_EQ(Outline(tree), "0 Wurzel\n  1 Bild\n    3 (nicht definiert)\n      5 Kanal\n  2 Ton\n");
}

TEST_F(TreeBuilderTest, DefaultTextsAreCutTo25Bytes)
{
    // Every character here is one byte, so cutting to 25 bytes leaves 25 characters; path {0, 0,
    // 0, 0} is root, Video branch, category, channel.
    SetProgramText(TProgramText::Channel, QString(40, QLatin1Char('k')));
    Add({SatChannel("A", "B", "")});
    EXPECT_EQ(NodeAt(tree, {0, 0, 0, 0})->data.Name, QString(25, QLatin1Char('k')));
}

TEST_F(TreeBuilderTest, BranchesTranslatedToOneWordAreBothVideoBranches)
{
    SetProgramText(TProgramText::Video, QStringLiteral("Medien"));
    SetProgramText(TProgramText::Audio, QStringLiteral("Medien"));
    // Both branches are created with the same text, and both come out as kind 1.
    FindOrAddRoot("R", tree);
    EXPECT_EQ(Outline(tree), "0 R\n  1 Medien\n  1 Medien\n");
}

TEST_F(TreeBuilderTest, RootsMatchByExactName)
{
    // ASTRA differs from Astra only in case, so it becomes a third root; the third record goes
    // back to the first root.
    Add({SatChannel("Astra", "A", "1"), SatChannel("Hotbird", "A", "2"), SatChannel("Astra", "A", "3"),
         SatChannel("ASTRA", "A", "4")});
    ASSERT_EQ(tree.topLevelCount(), 3);
    EXPECT_EQ(tree.topLevel(0)->data.Name, QStringLiteral("Astra"));
    EXPECT_EQ(tree.topLevel(2)->data.Name, QStringLiteral("ASTRA"));
    // Category A under Astra holds channels 1 and 3.
    EXPECT_EQ(NodeAt(tree, {0, 0, 0})->childCount(), 2);
}

TEST_F(TreeBuilderTest, NewRootSelectsTheFirstTopLevelNode)
{
    // Creating Second selects First, the first top-level node, and not the new root.
    TNode *first = FindOrAddRoot("First", tree);
    tree.clearSelection();
    TNode *second = FindOrAddRoot("Second", tree);
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(tree.selectedCount(), 1);

    tree.clearSelection();
    EXPECT_EQ(FindOrAddRoot("Second", tree), second);
    EXPECT_EQ(tree.selectedCount(), 0) << "finding a root selects nothing";
}

TEST_F(TreeBuilderTest, CategoriesAreFoundAgainAfterOthers)
{
    // Channel 3 rejoins category A even though B was added after it.
    Add({SatChannel("R", "A", "1"), SatChannel("R", "B", "2"), SatChannel("R", "A", "3")});
    EXPECT_EQ(Outline(tree), "0 R\n  1 Video\n    3 A\n      5 1\n      5 3\n    3 B\n      5 2\n  2 Audio\n");
}

TEST_F(TreeBuilderTest, CategoryLooksOnlyAtTheBranchsOwnCategories)
{
    // A category named like the branch or like a channel becomes a category of
    // its own, never a child of that node.
    Add({SatChannel("R", "News", "Video"), SatChannel("R", "Video", "1"), SatChannel("R", "News", "2"),
         SatChannel("R", "Video", "3")});
    // The channel named Video stays under News, and the category named Video becomes a sibling of
    // News.
    EXPECT_EQ(Outline(tree),
              "0 R\n  1 Video\n    3 News\n      5 Video\n      5 2\n    3 Video\n      5 1\n      5 3\n  2 Audio\n");

    // Removing the channel named like the category leaves that category's channels.
    tree.removeNode(NodeAt(tree, {0, 0, 0, 0}));
    // The Video category at {0, 0, 1} still holds channels 1 and 3.
    EXPECT_EQ(NodeAt(tree, {0, 0, 1})->childCount(), 2);
}

// A root is the first top-level node of its name, a category the last
// category of its name in its branch: what a search of the tree would find,
// whatever was added in between and whatever the tree held before.
TEST_F(TreeBuilderTest, GroupsAreFoundAgainByName)
{
    // Each case gives a list charset, a tree to build before adding (in Outline form) and the
    // expected outline afterwards.
    const struct {
        const char *description;
        int charset;
        std::string before;
        std::vector<TChannelRecord> records;
        std::string outline;
    } cases[] = {
        {"one category name under each root and branch",
         0,
         "",
         {SatChannel("R1", "A", "1"), SatChannel("R2", "A", "2"), RadioChannel("R1", "A", "3"),
          SatChannel("R1", "A", "4"), RadioChannel("R2", "A", "5"), SatChannel("R2", "A", "6")},
         "0 R1\n  1 Video\n    3 A\n      5 1\n      5 4\n  2 Audio\n    4 A\n      6 3\n"
         "0 R2\n  1 Video\n    3 A\n      5 2\n      5 6\n  2 Audio\n    4 A\n      6 5\n"},
        {"groups come back after others",
         0,
         "",
         {SatChannel("R", "A", "1"), SatChannel("R", "B", "2"), SatChannel("S", "A", "3"), SatChannel("R", "B", "4"),
          SatChannel("R", "A", "5"), SatChannel("S", "A", "6")},
         "0 R\n  1 Video\n    3 A\n      5 1\n      5 5\n    3 B\n      5 2\n      5 4\n  2 Audio\n"
         "0 S\n  1 Video\n    3 A\n      5 3\n      5 6\n  2 Audio\n"},
        {"root texts that read as one name make one root",
         255,
         "",
         {SatChannel("\xFF", "A", "1"), SatChannel("\xFE", "B", "2")},
         "0 \n  1 Video\n    3 A\n      5 1\n    3 B\n      5 2\n  2 Audio\n"},
        {"a category is looked up in the system's code page, so one read otherwise in the list's is not found again",
         204,
         "",
         {SatChannel("R", "\xC0", "1"), SatChannel("R", "B", "2"), SatChannel("R", "\xC0", "3")},
         "0 R\n  1 Video\n    3 \xD0\x90\n      5 1\n    3 B\n      5 2\n    3 \xD0\x90\n      5 3\n  2 Audio\n"},
        {"the first root and the last category of a name in the tree take the records",
         0,
         "0 R\n  1 Video\n    3 A\n      5 x\n    3 A\n  2 Audio\n0 R\n  1 Video\n    3 A\n  2 Audio\n",
         {SatChannel("R", "A", "1"), SatChannel("R", "B", "2")},
         "0 R\n  1 Video\n    3 A\n      5 x\n    3 A\n      5 1\n    3 B\n      5 2\n  2 Audio\n"
         "0 R\n  1 Video\n    3 A\n  2 Audio\n"},
    };
    // The tree is cleared and the charset set before each case's records are read.
    for (const auto &c : cases) {
        tree.clear();
        tree.setListCharset(c.charset);
        // BuildTree reads its names as UTF-8 whatever the charset.
        BuildTree(tree, c.before);
        Add(c.records);
        EXPECT_EQ(Outline(tree), c.outline) << c.description;
    }
}

// Twenty thousand categories of their own names in a hundred roots, then
// the same categories again from the last to the first: each holds the two
// channels of its name.
TEST_F(TreeBuilderTest, ManyGroupsAreEachFoundAgain)
{
    constexpr int kCategories = 20000;
    constexpr int kRoots = 100;
    // A category goes to root R(category % 100): category 123 makes C123 under R23, with channels
    // C123a in the first round and C123b in the second.
    auto record = [](int category, const char *round) {
        const QByteArray root = "R" + QByteArray::number(category % kRoots);
        const QByteArray name = "C" + QByteArray::number(category);
        return SatChannel(root.constData(), name.constData(), (name + round).constData());
    };
    std::vector<TChannelRecord> records;
    for (int category = 0; category < kCategories; ++category)
        records.push_back(record(category, "a"));
    // The second round runs backwards, so each root's 200 categories are looked up again out of
    // creation order.
    for (int category = kCategories; category-- > 0;)
        records.push_back(record(category, "b"));
    ChannelTree list; // large: without the model tester
    AddTo(list, records);

    ASSERT_EQ(list.topLevelCount(), kRoots);
    int categories = 0;
    for (int row = 0; row < kRoots; ++row) {
        const TNode *video = list.topLevel(row)->firstChild();
        for (int index = 0; index < video->childCount(); ++index, ++categories) {
            const TNode *category = video->child(index);
            const QString name = category->data.Name;
            // The number in a category's name, taken modulo 100, must equal the number of its
            // root, so category C123 must sit in R23.
            ASSERT_EQ(name.sliced(1).toInt() % kRoots, list.topLevel(row)->data.Name.sliced(1).toInt())
                << name.toStdString();
            ASSERT_EQ(category->childCount(), 2) << name.toStdString();
            EXPECT_EQ(category->child(0)->data.Name, name + QLatin1Char('a'));
            EXPECT_EQ(category->child(1)->data.Name, name + QLatin1Char('b'));
        }
    }
    // The total proves that the second round made no new categories.
    EXPECT_EQ(categories, kCategories);
}

TEST_F(TreeBuilderTest, TopLevelNodeWithoutBranchesGetsThem)
{
    // The top-level node comes without branches; the builder reuses it by name and adds Video and
    // Audio.
    AddNode(tree, nullptr, nkRoot, "R");
    Add({SatChannel("R", "A", "1")});
    EXPECT_EQ(Outline(tree), "0 R\n  1 Video\n    3 A\n      5 1\n  2 Audio\n");
}

TEST_F(TreeBuilderTest, CreationIndexIsThePositionAtCreation)
{
    Add({SatChannel("R", "A", "a0"), SatChannel("R", "B", "b0"), SatChannel("R", "A", "a1"),
         RadioChannel("R", "C", "c0")});
    // Both branches get 0; categories and channels count from 0 within their parent in the order
    // they were created.
    const struct {
        std::vector<int> path;
        quint32 index;
    } cases[] = {
        {{0}, 0},       {{0, 0}, 0},       {{0, 1}, 0},       {{0, 0, 0}, 0},    {{0, 0, 1}, 1},
        {{0, 1, 0}, 0}, {{0, 0, 0, 0}, 0}, {{0, 0, 0, 1}, 1}, {{0, 0, 1, 0}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NodeAt(tree, c.path)->data.CreationIndex, c.index) << NodeAt(tree, c.path)->data.Name.toStdString();
}

TEST_F(TreeBuilderTest, ChannelKeepsItsTuningDataButNoDiseqcAbove9)
{
    TChannelRecord record = SatChannel("R", "A", "1");
    // A DiseqC value of 10 is above 9 and is not stored; the audio-track flag is set to show that
    // the other bits are kept.
    record.Tuning.DiseqC = 10;
    record.Tuning.Encrypted |= kFlagAudioTrack;
    Add({record});
    const TTuningData &stored = NodeAt(tree, {0, 0, 0, 0})->data.Tuning;
    // The expected bytes are the record's own with DiseqC 0, compared over kTuningDataSize bytes.
    record.Tuning.DiseqC = 0;
    EXPECT_EQ(QByteArrayView(reinterpret_cast<const char *>(&stored), kTuningDataSize),
              QByteArrayView(reinterpret_cast<const char *>(&record.Tuning), kTuningDataSize));
}

TEST_F(TreeBuilderTest, AudioTrackKeepsAnEmptyName)
{
    Add({SatChannel("R", "A", "1")});
    TNode *channel = NodeAt(tree, {0, 0, 0, 0});
    // The audio track has an empty name and APID 103; unlike a channel, its name gets no default
    // text.
    TChannelRecord track = AudioTrackOf(SatChannel("R", "A", "1"), "", 103);
    TNode *node = AddAudioTrack(channel, track, tree);
    EXPECT_EQ(node->kind, nkAudioTrack);
    EXPECT_TRUE(node->data.Name.isEmpty());
    EXPECT_EQ(node->data.Tuning.APID, 103);
    // It is the first track under its channel, so its index is 0.
    EXPECT_EQ(node->data.CreationIndex, 0u);
    EXPECT_EQ(node->parent(), channel);
}

TEST_F(TreeBuilderTest, NamesAreReadInTheListCharset)
{
    const struct {
        int charset;
        QByteArray name;
        QString expected;
    } cases[] = {
        {204, "\xC0", QStringLiteral("\u0410")},
        {0, "\xC0", QStringLiteral("\u00C0")},
        {255, "\xC3\xA9t\xC3\xA9", QStringLiteral("\u00E9t\u00E9")},
    };
    // Each case clears the tree and sets the charset first, so the channel name is read anew in
    // that charset.
    for (const auto &c : cases) {
        tree.clear();
        tree.setListCharset(c.charset);
        Add({SatChannel("R", "A", c.name.constData())});
        EXPECT_EQ(NodeAt(tree, {0, 0, 0, 0})->data.Name, c.expected) << c.charset;
    }
}

} // namespace
