#pragma once
// Building a tree from channel records: roots with their Video and Audio
// branches, categories, channels and audio tracks, found or created.

#include "channels/UTuner.h"
#include "tree/ChannelTree.h"

#include <QByteArray>
#include <QByteArrayView>

// Adds the records of one load to a tree. Consecutive records of a file
// usually share their root and category, so the builder keeps the ones it
// looked up last, which spares the searches. They hold only while nothing
// but the builder changes the tree: a builder lives for one load.
class TTreeBuilder {
public:
    explicit TTreeBuilder(ChannelTree &tree) : m_tree(tree) {}
    TTreeBuilder(const TTreeBuilder &) = delete;
    TTreeBuilder &operator=(const TTreeBuilder &) = delete;

    // Appends the record as a channel to its category, found or created with
    // its root and branch, and returns the channel.
    TNode *AddChannelRecord(const TChannelRecord &record);

    // Adds a loaded record: a further audio track (bit 0x80) that matches the
    // channel before it joins that channel, anything else becomes a channel.
    void AddLoadedRecord(const TChannelRecord &record);

private:
    TNode *rootFor(QByteArrayView text);
    TNode *categoryFor(TNode *branch, QByteArrayView text);

    ChannelTree &m_tree;
    QByteArray m_rootText;
    TNode *m_root = nullptr;
    QByteArray m_categoryText;
    const TNode *m_branch = nullptr;
    TNode *m_category = nullptr;
    TNode *m_lastChannel = nullptr; // the channel a following audio track may join
};

TNode *AddAudioTrack(TNode *channel, const TChannelRecord &record, ChannelTree &tree);
TNode *FindOrAddRoot(QByteArrayView text, ChannelTree &tree);
TNode *AddBranch(TNode *root, QByteArrayView text, ChannelTree &tree);
TNode *FindOrAddCategory(TNode *branch, QByteArrayView text, ChannelTree &tree);
