#pragma once
// The model of one channel list. It is the item model the views show; every
// structural change goes through the few primitives here, which keep the
// model's signals right, and the editing rules are written on top of them.

#include "tree/ChannelNode.h"

#include <QAbstractItemModel>
#include <QByteArray>

#include <memory>
#include <unordered_set>
#include <vector>

// The root and the category AddChannelRecord looked up last: consecutive
// records of a file usually share them, which spares the searches. It holds
// while nodes are only appended; any other change to the tree clears it.
struct TLookupCache {
    QByteArray rootText;
    TNode *root = nullptr;
    QByteArray categoryText;
    const TNode *branch = nullptr;
    TNode *category = nullptr;
    void clear() { *this = TLookupCache(); }
};

class ChannelTree : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { IconIndexRole = Qt::UserRole + 1 };

    explicit ChannelTree(QObject *parent = nullptr);
    ~ChannelTree() override;

    // Structure.
    int topLevelCount() const { return m_top.childCount(); }
    TNode *topLevel(int row) const { return m_top.child(row); }
    TNode *firstTopLevel() const { return m_top.firstChild(); }
    int nodeCount() const { return m_nodeCount; }
    bool isEmpty() const { return m_nodeCount == 0; }
    // Appends a node as the last child of `parent`, or as the last top-level
    // node when `parent` is null, and returns it.
    TNode *appendChild(TNode *parent, std::unique_ptr<TNode> node);
    // Deletes a node with its subtree.
    void removeNode(TNode *node);
    // Removes every node.
    void clear();

    // A batch of changes: the views are told once, at the end. Batches nest.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // Selection. The views mirror it: a single change is told as it happens,
    // anything larger as a reset once it is complete.
    void setSelected(TNode *node, bool selected);
    void selectAll();
    void clearSelection();
    // Changes between these two are told as one reset at the end. They nest.
    void beginSelectionChange();
    void endSelectionChange();
    int selectedCount() const { return static_cast<int>(m_selected.size()); }
    // The selected nodes in tree order: each node before its children.
    std::vector<TNode *> selectedNodes() const;
    template <typename Visit>
    void forEachSelected(Visit visit) const;
    // The first of them, or null; cheap for any size of selection.
    TNode *firstSelected() const;

    // Focus: at most one node.
    TNode *focusedNode() const { return m_focused; }
    void setFocusedNode(TNode *node);

    void setExpanded(TNode *node, bool expanded) { node->setState(TNode::kExpanded, expanded); }
    void setCutMark(TNode *node, bool marked) { node->setState(TNode::kCutMark, marked); }
    void setVisible(TNode *node, bool visible) { node->setState(TNode::kHidden, !visible); }

    // The charset in which the 8-bit texts of files are read into names.
    int listCharset() const { return m_listCharset; }
    void setListCharset(int charset) { m_listCharset = charset; }

    TLookupCache &lookupCache() { return m_lookupCache; }

    // Between nodes and model indexes.
    QModelIndex indexOf(const TNode *node) const;
    TNode *nodeAt(const QModelIndex &index) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void nodeSelectionChanged(TNode *node, bool selected);
    void selectionReset();

private:
    TNode *parentOrTop(TNode *parent) { return parent ? parent : &m_top; }
    void selectionChangedInBulk();
    // Takes a subtree's nodes out of the selection, the focus and the lookup cache.
    void forgetSubtree(TNode *node);
    void notifyIconChanged(const TNode *node);
    // A large selection is cheaper to collect by walking the tree than to sort.
    bool selectionIsLarge() const { return m_selected.size() * 8 >= static_cast<size_t>(m_nodeCount); }
    std::vector<TNode *> sortedSelection() const;

    TNode m_top; // holds the top-level nodes; never shown
    int m_nodeCount = 0;
    int m_updateDepth = 0;
    int m_selectionChangeDepth = 0;
    bool m_selectionResetPending = false;
    int m_listCharset;
    TNode *m_focused = nullptr;
    std::unordered_set<TNode *> m_selected;
    TLookupCache m_lookupCache;
};

template <typename Visit>
void ChannelTree::forEachSelected(Visit visit) const
{
    if (!selectionIsLarge()) {
        for (TNode *node : sortedSelection())
            visit(node);
        return;
    }
    for (TNode *node = firstTopLevel(); node; node = node->nextInTreeOrder()) {
        if (node->isSelected())
            visit(node);
    }
}

// Runs a begin call now and its end call when the scope ends, also on an
// exception.
template <void (ChannelTree::*Begin)(), void (ChannelTree::*End)()>
class TTreeScope {
public:
    explicit TTreeScope(ChannelTree &tree) : m_tree(tree) { (m_tree.*Begin)(); }
    ~TTreeScope() { (m_tree.*End)(); }
    TTreeScope(const TTreeScope &) = delete;
    TTreeScope &operator=(const TTreeScope &) = delete;

private:
    ChannelTree &m_tree;
};

// A batch of changes, told to the views once at its end.
using TUpdateBatch = TTreeScope<&ChannelTree::beginUpdate, &ChannelTree::endUpdate>;
// A selection change, told to the views as one reset at its end.
using TSelectionChange = TTreeScope<&ChannelTree::beginSelectionChange, &ChannelTree::endSelectionChange>;
