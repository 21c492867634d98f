/*
 * Tests `FindDuplicateChannels`, which collects channel nodes of a tree whose tuning matches
 * another channel's. The result has the channels in tree order, a group number for each, a group
 * count, and `byGroup` to list them by group. Channels are added through `TTreeBuilder` from
 * records, so roots and categories come from each record. The tests cover distinct lists, group
 * numbering by each group's first channel in tree order, audio tracks left out, a tolerance of two
 * on satellite frequency that wraps at the top of the 32-bit range, and a random check against
 * `SameChannel` asked of every pair.
 */
#include "tree/DuplicateChannels.h"

#include "../support/Records.h"
#include "TreeTestSupport.h"
#include "tree/TreeBuilder.h"

#include <QRandomGenerator>

#include <limits>
#include <numeric>

namespace {

class DuplicateChannelsTest : public TreeTest {
protected:
    // Returns the channel node the builder makes, and creates its root and category as the record
    // names them.
    TNode *Add(const TChannelRecord &record) { return TTreeBuilder(tree).AddChannelRecord(record); }

    // The groups as lines of "category/name" joined by spaces.
    std::vector<std::string> Groups() const
    {
        std::vector<std::string> lines;
        // Each group becomes one line of "category/name" items, joined by spaces in the order
        // `byGroup` returns them.
        for (const std::vector<TNode *> &group : FindDuplicateChannels(tree).byGroup()) {
            std::string line;
            for (const TNode *channel : group)
                line += (line.empty() ? "" : " ") + channel->parent()->data.Name.toStdString() + '/'
                    + channel->data.Name.toStdString();
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(DuplicateChannelsTest, NoneInAListOfDistinctChannels)
{
    Add(SatChannel("Astra", "News", "ZDF", 1));
    Add(SatChannel("Astra", "News", "ARD", 2));
    Add(RadioChannel("Astra", "Radio", "NDR 2", 3));
    const TDuplicateChannels found = FindDuplicateChannels(tree);
    // Three channels with distinct last arguments give no duplicates and no groups.
    EXPECT_TRUE(found.channels.empty());
    EXPECT_EQ(found.groupCount, 0);
}

TEST_F(DuplicateChannelsTest, PairsInTreeOrderGroupedByTheirFirstChannel)
{
    Add(SatChannel("Astra", "News", "ZDF", 1));
    Add(SatChannel("Astra", "News", "ARD", 2));
    // These records differ from earlier ones only in category and name, with the same last
    // argument, so they join those channels.
    Add(SatChannel("Astra", "Kids", "ARD again", 2));
    TChannelRecord otherAudio = SatChannel("Astra", "Kids", "ZDF again", 1);
    otherAudio.Tuning.APID = 999; // the audio stream plays no part
    Add(otherAudio);
    // A different first argument still joins ZDF's group.
    Add(SatChannel("Hotbird", "Misc", "ZDF third", 1));
    EXPECT_EQ(Groups(),
              (std::vector<std::string>{"News/ZDF Kids/ZDF again Misc/ZDF third", "News/ARD Kids/ARD again"}));
    const TDuplicateChannels found = FindDuplicateChannels(tree);
    // In tree order, ZDF takes group 0 because it is met first. ARD and ARD again are 1, then ZDF
    // again and ZDF third are 0.
    EXPECT_EQ(found.groups, (std::vector<int>{0, 1, 1, 0, 0})) << "channels in tree order";
}

TEST_F(DuplicateChannelsTest, AudioTracksAreNoChannels)
{
    const TChannelRecord zdf = SatChannel("Astra", "News", "ZDF", 1);
    // A track under ZDF shares ZDF's tuning but is not counted as a second channel.
    AddAudioTrack(Add(zdf), AudioTrackOf(zdf, "ZDF eng", 120), tree);
    // A track with the tuning of a channel elsewhere is that other channel's own.
    const TChannelRecord ard = SatChannel("Astra", "News", "ARD", 2);
    TNode *ardNode = Add(ard);
    // ARD's track copies ZDF's tuning, yet neither ZDF nor ARD ends up in a group.
    AddAudioTrack(ardNode, AudioTrackOf(zdf, "like ZDF", 130), tree);
    EXPECT_EQ(Groups(), std::vector<std::string>{});
}

TEST_F(DuplicateChannelsTest, SatelliteFrequenciesWithinTwoJoinAGroup)
{
    const auto at = [](const char *name, quint32 frequency) {
        TChannelRecord record = SatChannel("Astra", "News", name, 7);
        record.Tuning.Frequency = frequency;
        return record;
    };
    Add(at("11836", 11836));
    Add(at("11838", 11838));
    Add(at("11840", 11840)); // 4 from the first, joined through the second
    // 11843 is 3 from 11840 and 5 from 11838, so it stays alone and is left out.
    Add(at("11843", 11843));
    // The difference is taken as a 32-bit number, which reaches round the top of the range.
    Add(at("top", std::numeric_limits<quint32>::max()));
    Add(at("1", 1));
    // 1 − 4294967295 wraps to 2 in 32 bits, so top and 1 form a group.
    EXPECT_EQ(Groups(), (std::vector<std::string>{"News/11836 News/11838 News/11840", "News/top News/1"}));
}

// Random lists over few values, the groups against SameChannel asked of
// every pair: what the search packs, sorts and skips must not change them.
TEST_F(DuplicateChannelsTest, GroupsAreThoseEveryPairOfSameChannelMakes)
{
    // A fixed seed keeps the 20 rounds the same on every run.
    QRandomGenerator random(42);
    for (int round = 0; round < 20; ++round) {
        tree.clear();
        std::vector<TNode *> channels;
        for (int i = 0; i < 150; ++i) {
            // Every field takes only a few values, so many pairs match and groups grow long
            // chains.
            TChannelRecord record = SatChannel("R", "C", "n", quint16(random.bounded(3)));
            TTuningData &t = record.Tuning;
            t.TunerType = quint8(random.bounded(5));
            const quint32 nearTheTop = std::numeric_limits<quint32>::max() - 1;
            // One in eight frequencies is max − 1 plus 0 to 3, which wraps to max − 1, max, 0 or 1
            // and tests the wrap. The rest fall in 11830 to 11837.
            t.Frequency = random.bounded(8) == 0 ? nearTheTop + random.bounded(4) : 11830 + random.bounded(8);
            t.Polarity = quint8(random.bounded(2));
            t.Symbolrate = 27500 + random.bounded(2);
            t.DiseqC = quint8(5 + random.bounded(4));
            t.DiSEqCValue = quint16(random.bounded(2));
            t.LNB = quint16(9750 + random.bounded(2));
            t.LNBSelection = quint8(random.bounded(2));
            t.VPID = quint16(random.bounded(2));
            channels.push_back(Add(record));
        }
        // A union-find array, where each channel starts as its own root. `find` follows links to
        // the root.
        std::vector<int> group(channels.size());
        std::iota(group.begin(), group.end(), 0);
        const auto find = [&](int i) {
            while (group[size_t(i)] != i)
                i = group[size_t(i)];
            return i;
        };
        for (size_t a = 0; a < channels.size(); ++a) {
            for (size_t b = a + 1; b < channels.size(); ++b) {
                // Links a's root under b's root, so groups become the transitive closure of
                // `SameChannel`.
                if (SameChannel(channels[a]->data.Tuning, channels[b]->data.Tuning))
                    group[size_t(find(int(a)))] = find(int(b));
            }
        }
        // Channels in tree order with the number of their group's first channel.
        std::vector<std::pair<TNode *, TNode *>> expected;
        std::vector<TNode *> firstOfGroup(channels.size(), nullptr);
        std::vector<int> size(channels.size(), 0);
        // Set sizes let single channels be skipped, since they are no duplicates.
        for (size_t i = 0; i < channels.size(); ++i)
            ++size[size_t(find(int(i)))];
        std::vector<TNode *> inTreeOrder;
        for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
            if (IsChannelKind(node->kind))
                inTreeOrder.push_back(node);
        }
        for (TNode *node : inTreeOrder) {
            // The channel's position in `channels` is its index in the union-find array.
            const auto i = size_t(std::find(channels.begin(), channels.end(), node) - channels.begin());
            const auto root = size_t(find(int(i)));
            if (size[root] < 2)
                continue;
            // The first member of a group met in tree order is the channel the search must report
            // as the group's head.
            if (!firstOfGroup[root])
                firstOfGroup[root] = node;
            expected.emplace_back(node, firstOfGroup[root]);
        }
        const TDuplicateChannels found = FindDuplicateChannels(tree);
        std::vector<std::pair<TNode *, TNode *>> actual;
        const std::vector<std::vector<TNode *>> groups = found.byGroup();
        // Each found channel is paired with the first channel of its group, in the same form as
        // `expected`.
        for (size_t i = 0; i < found.channels.size(); ++i)
            actual.emplace_back(found.channels[i], groups[size_t(found.groups[i])].front());
        ASSERT_EQ(actual, expected) << "round " << round;
    }
}

} // namespace
