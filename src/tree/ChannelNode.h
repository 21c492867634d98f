#pragma once
// One node of a channel tree: its kind, its data and the view states the
// editing rules use. The structure (parent, children) changes only through
// ChannelTree, which keeps the model's signals right.

#include "channels/UTuner.h"
#include "tree/NodePool.h"

#include <QString>

#include <memory>
#include <vector>

enum TNodeKind : quint8 {
    nkRoot = 0,
    nkVideoBranch = 1,
    nkAudioBranch = 2,
    nkVideoCategory = 3,
    nkAudioCategory = 4,
    nkVideoChannel = 5,
    nkAudioChannel = 6,
    nkAudioTrack = 7,
};
inline constexpr quint8 kLastNodeKind = nkAudioTrack;

inline bool IsBranchKind(TNodeKind kind)
{
    return kind == nkVideoBranch || kind == nkAudioBranch;
}
inline bool IsCategoryKind(TNodeKind kind)
{
    return kind == nkVideoCategory || kind == nkAudioCategory;
}
inline bool IsChannelKind(TNodeKind kind)
{
    return kind == nkVideoChannel || kind == nkAudioChannel;
}
// Roots, branches and categories: the nodes that hold others.
inline bool IsContainerKind(TNodeKind kind)
{
    return kind <= nkAudioCategory;
}

struct TChannelData {
    TTuningData Tuning;    // all zero for roots, branches and categories
    quint32 CreationIndex; // position among the siblings when created (categories, channels)
    QString Name;
};

class TNode {
public:
    TNode() : data{ZeroTuningData(), 0, QString()} {}
    TNode(const TNode &) = delete;
    TNode &operator=(const TNode &) = delete;

    static void *operator new(std::size_t size) { return NodePool::Allocate(size); }
    static void operator delete(void *node, std::size_t size) noexcept { NodePool::Release(node, size); }

    TChannelData data;

    // The parent, or null for a top-level node.
    TNode *parent() const;
    // What holds the node: its parent, or for a top-level node its tree's
    // invisible root. Null for an invisible root and for a node taken out.
    TNode *holder() const { return m_parent; }
    // The node above all top-level nodes of a tree, which is never shown.
    bool isInvisibleRoot() const { return m_parent == nullptr; }
    int row() const { return m_row; }
    int childCount() const { return static_cast<int>(m_children.size()); }
    // Inside a layout change a list may hold gaps where nodes left; nothing
    // may walk it then (the list holds back its signals until the end).
    TNode *child(int row) const { return held(m_children[static_cast<size_t>(row)].get()); }
    TNode *firstChild() const { return m_children.empty() ? nullptr : held(m_children.front().get()); }
    TNode *lastChild() const { return m_children.empty() ? nullptr : held(m_children.back().get()); }
    TNode *nextSibling() const;
    // The next node in tree order (a node before its children) below `top`,
    // or null when the walk leaves it. With `top` null the walk covers the tree.
    TNode *nextInTreeOrder(const TNode *top = nullptr) const;
    // The next node in tree order that is not in this node's subtree.
    TNode *nextAfterSubtree(const TNode *top = nullptr) const;
    // The next root, branch or category in tree order: the walk leaves out
    // what lies below channels.
    TNode *nextContainer() const;
    // Whether the node lies in the subtree of `ancestor`, not being it.
    bool isBelow(const TNode *ancestor) const
    {
        for (const TNode *n = m_parent; n; n = n->m_parent) {
            if (n == ancestor)
                return true;
        }
        return false;
    }
    // Steps from the top level: 0 for a top-level node.
    int depth() const;

    bool isSelected() const { return m_states & kSelected; }
    bool isExpanded() const { return m_states & kExpanded; }
    bool isCutMarked() const { return m_states & kCutMark; }
    bool isVisible() const { return !(m_states & kHidden); }
    bool isDuplicateMarked() const { return m_states & kDuplicate; }
    // Whether it and every node above it are visible: what a view shows.
    bool isShown() const
    {
        for (const TNode *n = this; n; n = n->parent()) {
            if (!n->isVisible())
                return false;
        }
        return true;
    }

private:
    friend class ChannelTree;
    static TNode *held(TNode *child)
    {
        Q_ASSERT_X(child, "TNode", "a walk met a gap a layout change left");
        return child;
    }
    enum : quint8 { kSelected = 0x01, kExpanded = 0x02, kCutMark = 0x04, kHidden = 0x08, kDuplicate = 0x10 };

    void setState(quint8 state, bool on) { m_states = on ? quint8(m_states | state) : quint8(m_states & ~state); }

    TNode *m_parent = nullptr;
    std::vector<std::unique_ptr<TNode>> m_children;
    int m_row = 0;
    quint8 m_states = 0;

public:
    // Here rather than first, where its padding would cost every node 8 bytes.
    TNodeKind kind = nkRoot;
};

// A list holds a node per channel: keep one in malloc's 128-byte size class.
static_assert(sizeof(void *) != 8 || sizeof(TNode) <= 120);

// The steps of a walk, here so that a walk over a million nodes is not a
// million calls of each.
inline TNode *TNode::parent() const
{
    return m_parent && !m_parent->isInvisibleRoot() ? m_parent : nullptr;
}

inline TNode *TNode::nextSibling() const
{
    if (!m_parent)
        return nullptr;
    const auto next = static_cast<size_t>(m_row) + 1;
    return next < m_parent->m_children.size() ? held(m_parent->m_children[next].get()) : nullptr;
}

inline TNode *TNode::nextInTreeOrder(const TNode *top) const
{
    return m_children.empty() ? nextAfterSubtree(top) : held(m_children.front().get());
}

inline TNode *TNode::nextAfterSubtree(const TNode *top) const
{
    for (const TNode *node = this; node != top && node->m_parent; node = node->m_parent) {
        if (TNode *sibling = node->nextSibling())
            return sibling;
    }
    return nullptr;
}
