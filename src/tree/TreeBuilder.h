#pragma once
// Building a tree from channel records: roots with their Video and Audio
// branches, categories, channels and audio tracks, found or created.

#include "channels/UTuner.h"
#include "tree/ChannelTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

// Adds the records of one load to a tree. Roots and categories are found by
// name in hashes of their own, so that a list of many groups loads in time
// linear in its records; consecutive records of a file usually share their
// root and category, so the builder also keeps the ones it looked up last,
// which spares even the hashing. All of it holds only while nothing but the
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
    // A category by its branch and name.
    struct TCategoryKey {
        const TNode *branch;
        QString name;
        bool operator==(const TCategoryKey &) const = default;
        friend size_t qHash(const TCategoryKey &key, size_t seed) { return qHashMulti(seed, key.branch, key.name); }
    };

    TNode *rootFor(QByteArrayView text);
    TNode *categoryFor(TNode *branch, QByteArrayView text);
    // Takes the branch's categories into the hash, the last of a name counting.
    void addCategoriesOf(const TNode *branch);

    ChannelTree &m_tree;
    // What FindOrAddRoot and FindOrAddCategory would find by their searches:
    // the first top-level node of a name, the last category of a name under
    // a branch.
    QHash<QString, TNode *> m_roots;
    QHash<TCategoryKey, TNode *> m_categories;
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
