#pragma once
// Building a tree from channel records: roots with their Video and Audio
// branches, categories, channels and audio tracks, found or created.

#include "channels/UTuner.h"
#include "tree/ChannelTree.h"
#include "tree/NodeIndex.h"

#include <QByteArrayView>
#include <QString>

// The branches every new root gets, named by the current texts "Video" and
// "Audio" as the list reads its texts. The first is the video branch, and so
// is the second when the two texts are one.
struct TRootBranches {
    explicit TRootBranches(const ChannelTree &tree);
    QString video;
    QString audio;
    TNodeKind audioKind;
};

// Adds the records of one load to a tree. Roots and categories are found by
// name in indexes of their own, so that a list of many groups loads in time
// linear in its records; consecutive records of a file usually share their
// root and category, so the builder also keeps the ones it looked up last,
// which spares even the index. All of it holds only while nothing but the
// builder changes the tree: a builder lives for one load.
class TTreeBuilder {
public:
    // The roots and categories the tree holds already are found as well.
    explicit TTreeBuilder(ChannelTree &tree);
    TTreeBuilder(const TTreeBuilder &) = delete;
    TTreeBuilder &operator=(const TTreeBuilder &) = delete;

    // Appends the record as a channel to its category, found or created with
    // its root and branch, and returns the channel.
    TNode *AddChannelRecord(const TChannelRecord &record);

    // Adds a loaded record: a further audio track (bit 0x80) that matches the
    // channel before it joins that channel, anything else becomes a channel.
    void AddLoadedRecord(const TChannelRecord &record);

private:
    TNode *rootFor(const TRecordText &text);
    TNode *categoryFor(TNode *branch, const TRecordText &text);
    // Takes the branch's categories into the index, the last of a name counting.
    void addCategoriesOf(const TNode *branch);

    ChannelTree &m_tree;
    const TRootBranches m_branches; // the texts do not change during a load
    // Whether a category's name is the name it is looked up by.
    const bool m_categoriesReadAsLookedUp;
    // What FindOrAddRoot and FindOrAddCategory would find by their searches:
    // the first top-level node of a name, the last category of a name under
    // a branch.
    TNodeIndex m_roots;
    TNodeIndex m_categories;
    TRecordText m_rootText{}; // copies that take no allocation for each new group
    TNode *m_root = nullptr;
    TRecordText m_categoryText{};
    const TNode *m_branch = nullptr;
    TNode *m_category = nullptr;
    TNode *m_lastChannel = nullptr; // the channel a following audio track may join
};

TNode *AddAudioTrack(TNode *channel, const TChannelRecord &record, ChannelTree &tree);
TNode *FindOrAddRoot(QByteArrayView text, ChannelTree &tree);
TNode *FindOrAddCategory(TNode *branch, QByteArrayView text, ChannelTree &tree);
