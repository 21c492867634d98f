#pragma once
// Building a tree from channel records: roots with their Video and Audio
// branches, categories, channels and audio tracks, found or created.

#include "channels/UTuner.h"
#include "tree/ChannelTree.h"

#include <QByteArrayView>

TNode *AddChannelRecord(const TChannelRecord &record, ChannelTree &tree);
TNode *AddAudioTrack(TNode *channel, const TChannelRecord &record, ChannelTree &tree);
TNode *FindOrAddRoot(QByteArrayView text, ChannelTree &tree);
TNode *AddBranch(TNode *root, QByteArrayView text, ChannelTree &tree);
TNode *FindOrAddCategory(TNode *branch, QByteArrayView text, ChannelTree &tree);

// Adds a loaded record: a further audio track (bit 0x80) that matches the
// channel before it joins that channel, anything else becomes a channel.
// Returns the channel that the next audio-track record may join.
TNode *AddLoadedRecord(const TChannelRecord &record, TNode *lastChannel, ChannelTree &tree);
