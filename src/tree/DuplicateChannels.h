#pragma once
// Channels that are the same channel as another channel of their list: on
// the same transponder with the same video PID and service (SameChannel).
// Audio tracks take no part; a track is its channel's.

#include "tree/ChannelTree.h"

#include <vector>

struct TDuplicateChannels {
    // Every channel with an equal channel, in tree order.
    std::vector<TNode *> channels;
    // The group of each of them, numbered from 0 in the order of the groups'
    // first channels. A group holds the channels that are equal, or joined
    // by equal channels: satellite frequencies 2 apart are equal, so 11836
    // and 11840 are one group through 11838.
    std::vector<int> groups;
    int groupCount = 0;

    // The channels of each group, in tree order.
    std::vector<std::vector<TNode *>> byGroup() const;
};

TDuplicateChannels FindDuplicateChannels(const ChannelTree &tree);

// The next duplicate to show after `after`: the first marked channel a view
// shows after it in tree order, else from the top again; the first shown one
// when `after` is null. Null when no marked channel shows.
TNode *NextDuplicate(const ChannelTree &tree, const TNode *after);
