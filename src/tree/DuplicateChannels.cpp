#include "tree/DuplicateChannels.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>

namespace {

// A channel for the search: what SameChannel compares exactly, packed in two
// numbers, and the frequency, which satellite channels compare within 2.
struct TCandidate {
    quint64 exactHigh;
    quint64 exactLow;
    quint32 frequency;
    int index; // in tree order

    bool sameExact(const TCandidate &other) const { return exactHigh == other.exactHigh && exactLow == other.exactLow; }
    friend bool operator<(const TCandidate &a, const TCandidate &b)
    {
        return std::tie(a.exactHigh, a.exactLow, a.frequency) < std::tie(b.exactHigh, b.exactLow, b.frequency);
    }
};

TCandidate CandidateOf(const TTuningData &t, int index)
{
    // Only satellite channels compare LNB and DiSEqC; they and cable (tuner
    // type 4) channels compare the symbol rate. The rest stays 0.
    quint64 high = quint64(t.TunerType) << 56 | quint64(t.Polarity) << 48 | quint64(quint16(t.VPID)) << 16
        | quint64(quint16(t.SID));
    quint64 low = 0;
    if (t.TunerType == 1) {
        const quint16 diseqcValue = t.DiseqC >= 7 ? quint16(t.DiSEqCValue) : 0;
        high |= quint64(t.DiseqC) << 40 | quint64(t.LNBSelection) << 32;
        low = quint64(diseqcValue) << 48 | quint64(quint16(t.LNB)) << 32;
    }
    if (t.TunerType == 1 || t.TunerType == 4)
        low |= quint32(t.Symbolrate);
    return {high, low, quint32(t.Frequency), index};
}

quint32 FrequencyTolerance(const TTuningData &t)
{
    return t.TunerType == 1 ? 2 : 0;
}

// Channels joined into groups, by index.
class TUnion {
public:
    explicit TUnion(size_t count) : m_parent(count) { std::iota(m_parent.begin(), m_parent.end(), 0); }

    int find(int i)
    {
        while (m_parent[size_t(i)] != i) {
            m_parent[size_t(i)] = m_parent[size_t(m_parent[size_t(i)])];
            i = m_parent[size_t(i)];
        }
        return i;
    }
    void join(int a, int b) { m_parent[size_t(find(a))] = find(b); }

private:
    std::vector<int> m_parent;
};

std::vector<TNode *> ChannelsInTreeOrder(const ChannelTree &tree)
{
    std::vector<TNode *> channels;
    channels.reserve(size_t(tree.channelCount()));
    for (TNode *node = tree.firstTopLevel(); node;) {
        if (IsChannelKind(node->kind)) {
            channels.push_back(node);
            node = node->nextAfterSubtree(); // its audio tracks
        } else {
            node = node->nextInTreeOrder();
        }
    }
    return channels;
}

// Joins the channels that SameChannel finds equal. Sorted, the candidates of
// one exact part stand together by frequency, so each channel meets only
// the few frequencies within reach after its own.
void JoinEqualChannels(const std::vector<TNode *> &channels, TUnion &groups)
{
    std::vector<TCandidate> sorted;
    sorted.reserve(channels.size());
    for (size_t i = 0; i < channels.size(); ++i)
        sorted.push_back(CandidateOf(channels[i]->data.Tuning, int(i)));
    std::sort(sorted.begin(), sorted.end());
    const size_t count = sorted.size();
    // Where the next other frequency, or the next exact part, begins.
    std::vector<size_t> nextOther(count);
    for (size_t i = count; i-- > 0;) {
        const bool sameAsNext =
            i + 1 < count && sorted[i + 1].sameExact(sorted[i]) && sorted[i + 1].frequency == sorted[i].frequency;
        nextOther[i] = sameAsNext ? nextOther[i + 1] : i + 1;
    }
    const auto joinIfEqual = [&](size_t a, size_t b) {
        const int first = sorted[a].index;
        const int second = sorted[b].index;
        if (SameChannel(channels[size_t(first)]->data.Tuning, channels[size_t(second)]->data.Tuning))
            groups.join(first, second);
    };
    size_t partStart = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!sorted[i].sameExact(sorted[partStart]))
            partStart = i;
        if (i + 1 < count && nextOther[i] != i + 1)
            joinIfEqual(i, i + 1); // the same frequency
        const quint32 frequency = sorted[i].frequency;
        const quint32 tolerance = FrequencyTolerance(channels[size_t(sorted[i].index)]->data.Tuning);
        for (size_t j = nextOther[i];
             j < count && sorted[j].sameExact(sorted[i]) && sorted[j].frequency - frequency <= tolerance;
             j = nextOther[j])
            joinIfEqual(i, j);
        // Frequencies compare as 32-bit differences, which reach round from
        // the top of the range to its bottom.
        if (frequency > std::numeric_limits<quint32>::max() - tolerance) {
            for (size_t j = partStart; j < i && sorted[j].frequency <= quint32(frequency + tolerance); j = nextOther[j])
                joinIfEqual(i, j);
        }
    }
}

} // namespace

std::vector<std::vector<TNode *>> TDuplicateChannels::byGroup() const
{
    std::vector<std::vector<TNode *>> grouped(static_cast<size_t>(groupCount));
    for (size_t i = 0; i < channels.size(); ++i)
        grouped[size_t(groups[i])].push_back(channels[i]);
    return grouped;
}

TDuplicateChannels FindDuplicateChannels(const ChannelTree &tree)
{
    const std::vector<TNode *> channels = ChannelsInTreeOrder(tree);
    TUnion joined(channels.size());
    JoinEqualChannels(channels, joined);

    std::vector<int> size(channels.size(), 0);
    for (size_t i = 0; i < channels.size(); ++i)
        ++size[size_t(joined.find(int(i)))];
    TDuplicateChannels found;
    std::vector<int> groupOfRoot(channels.size(), -1);
    for (size_t i = 0; i < channels.size(); ++i) {
        const auto root = size_t(joined.find(int(i)));
        if (size[root] < 2)
            continue;
        if (groupOfRoot[root] < 0)
            groupOfRoot[root] = found.groupCount++;
        found.channels.push_back(channels[i]);
        found.groups.push_back(groupOfRoot[root]);
    }
    return found;
}

TNode *NextDuplicate(const ChannelTree &tree, const TNode *after)
{
    for (TNode *node = after ? after->nextInTreeOrder() : nullptr; node; node = node->nextInTreeOrder()) {
        if (node->isDuplicateMarked() && node->isShown())
            return node;
    }
    const std::vector<TNode *> &marked = tree.duplicateMarked();
    const auto shown = std::find_if(marked.begin(), marked.end(), [](const TNode *node) { return node->isShown(); });
    return shown != marked.end() ? *shown : nullptr;
}
