#include "tree/ChannelTree.h"

#include "channels/SystemLocale.h"
#include "tree/NodeDisplay.h"

#include <QVarLengthArray>

#include <algorithm>

namespace {

// Rows from the top level down to the node: tree order is their order.
using TTreePath = QVarLengthArray<int, 8>;

TTreePath TreePath(const TNode *node)
{
    TTreePath path;
    for (const TNode *n = node; n; n = n->parent())
        path.push_back(n->row());
    std::reverse(path.begin(), path.end());
    return path;
}

bool Precedes(const TTreePath &a, const TTreePath &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

TNode *TNode::parent() const
{
    return m_parent && !m_parent->isInvisibleRoot() ? m_parent : nullptr;
}

TNode *TNode::nextSibling() const
{
    if (!m_parent)
        return nullptr;
    const auto next = static_cast<size_t>(m_row) + 1;
    return next < m_parent->m_children.size() ? m_parent->m_children[next].get() : nullptr;
}

TNode *TNode::nextInTreeOrder(const TNode *top) const
{
    if (!m_children.empty())
        return m_children.front().get();
    for (const TNode *node = this; node != top && node->m_parent; node = node->m_parent) {
        if (TNode *sibling = node->nextSibling())
            return sibling;
    }
    return nullptr;
}

int TNode::depth() const
{
    int depth = 0;
    for (const TNode *node = parent(); node; node = node->parent())
        ++depth;
    return depth;
}

ChannelTree::ChannelTree(QObject *parent)
    : QAbstractItemModel(parent), m_listCharset(ListCharset())
{
}

ChannelTree::~ChannelTree() = default;

TNode *ChannelTree::appendChild(TNode *parent, std::unique_ptr<TNode> node)
{
    TNode *container = parentOrTop(parent);
    const int row = container->childCount();
    if (!isUpdating())
        beginInsertRows(indexOf(parent), row, row);
    node->m_parent = container;
    node->m_row = row;
    TNode *added = node.get();
    container->m_children.push_back(std::move(node));
    ++m_nodeCount;
    for (TNode *n = added->firstChild(); n; n = n->nextInTreeOrder(added))
        ++m_nodeCount;
    if (!isUpdating())
        endInsertRows();
    return added;
}

void ChannelTree::removeNode(TNode *node)
{
    TNode *container = node->m_parent;
    const int row = node->m_row;
    if (!isUpdating())
        beginRemoveRows(indexOf(node->parent()), row, row);
    forgetSubtree(node);
    std::unique_ptr<TNode> removed = std::move(container->m_children[static_cast<size_t>(row)]);
    container->m_children.erase(container->m_children.begin() + row);
    for (size_t i = static_cast<size_t>(row); i < container->m_children.size(); ++i)
        container->m_children[i]->m_row = static_cast<int>(i);
    if (!isUpdating())
        endRemoveRows();
    // `removed` frees the subtree here, after the views have let go of it.
}

void ChannelTree::clear()
{
    if (!isUpdating())
        beginResetModel();
    m_top.m_children.clear();
    m_nodeCount = 0;
    m_selected.clear();
    m_focused = nullptr;
    m_lookupCache.clear();
    if (!isUpdating())
        endResetModel();
}

void ChannelTree::forgetSubtree(TNode *node)
{
    // The cache may point at any root, branch or category; a dangling pointer
    // there would put the next record into freed memory.
    m_lookupCache.clear();
    for (TNode *n = node; n; n = n->nextInTreeOrder(node)) {
        if (n->isSelected())
            m_selected.erase(n);
        if (n == m_focused)
            m_focused = nullptr;
        --m_nodeCount;
    }
}

void ChannelTree::beginUpdate()
{
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void ChannelTree::endUpdate()
{
    Q_ASSERT(m_updateDepth > 0);
    if (--m_updateDepth == 0)
        endResetModel();
}

void ChannelTree::setSelected(TNode *node, bool selected)
{
    if (node->isSelected() == selected)
        return;
    node->setState(TNode::kSelected, selected);
    if (selected)
        m_selected.insert(node);
    else
        m_selected.erase(node);
    if (m_selectionChangeDepth > 0)
        m_selectionResetPending = true;
    else if (!isUpdating()) // a batch ends in a model reset, after which the views read it all
        Q_EMIT nodeSelectionChanged(node, selected);
}

void ChannelTree::selectAll()
{
    TSelectionChange change(*this);
    m_selected.reserve(static_cast<size_t>(m_nodeCount));
    for (TNode *node = firstTopLevel(); node; node = node->nextInTreeOrder())
        setSelected(node, true);
}

void ChannelTree::clearSelection()
{
    for (TNode *node : m_selected)
        node->setState(TNode::kSelected, false);
    m_selected.clear();
    selectionChangedInBulk();
}

void ChannelTree::beginSelectionChange()
{
    ++m_selectionChangeDepth;
}

void ChannelTree::endSelectionChange()
{
    Q_ASSERT(m_selectionChangeDepth > 0);
    if (--m_selectionChangeDepth == 0 && m_selectionResetPending)
        selectionChangedInBulk();
}

void ChannelTree::selectionChangedInBulk()
{
    if (m_selectionChangeDepth > 0) {
        m_selectionResetPending = true;
        return;
    }
    m_selectionResetPending = false;
    if (!isUpdating())
        Q_EMIT selectionReset();
}

std::vector<TNode *> ChannelTree::selectedNodes() const
{
    std::vector<TNode *> nodes;
    nodes.reserve(m_selected.size());
    forEachSelected([&nodes](TNode *node) { nodes.push_back(node); });
    return nodes;
}

TNode *ChannelTree::firstSelected() const
{
    if (m_selected.empty())
        return nullptr;
    if (selectionIsLarge()) {
        // A selection this large mostly begins near the top: walk to it.
        for (TNode *node = firstTopLevel(); node; node = node->nextInTreeOrder()) {
            if (node->isSelected())
                return node;
        }
    }
    TNode *first = nullptr;
    TTreePath firstPath;
    for (TNode *node : m_selected) {
        TTreePath path = TreePath(node);
        if (!first || Precedes(path, firstPath)) {
            first = node;
            firstPath = std::move(path);
        }
    }
    return first;
}

std::vector<TNode *> ChannelTree::sortedSelection() const
{
    std::vector<std::pair<TTreePath, TNode *>> keyed;
    keyed.reserve(m_selected.size());
    for (TNode *node : m_selected)
        keyed.emplace_back(TreePath(node), node);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return Precedes(a.first, b.first); });
    std::vector<TNode *> nodes;
    nodes.reserve(keyed.size());
    for (auto &entry : keyed)
        nodes.push_back(entry.second);
    return nodes;
}

void ChannelTree::setFocusedNode(TNode *node)
{
    if (node == m_focused)
        return;
    TNode *previous = m_focused;
    m_focused = node;
    notifyIconChanged(previous);
    notifyIconChanged(node);
}

void ChannelTree::notifyIconChanged(const TNode *node)
{
    if (!node || isUpdating())
        return;
    const QModelIndex index = indexOf(node);
    Q_EMIT dataChanged(index, index, {Qt::DecorationRole, IconIndexRole});
}

QModelIndex ChannelTree::indexOf(const TNode *node) const
{
    return node ? createIndex(node->row(), 0, const_cast<TNode *>(node)) : QModelIndex();
}

TNode *ChannelTree::nodeAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TNode *>(index.internalPointer()) : nullptr;
}

QModelIndex ChannelTree::index(int row, int column, const QModelIndex &parent) const
{
    const TNode *container = parent.isValid() ? nodeAt(parent) : &m_top;
    if (column != 0 || row < 0 || row >= container->childCount())
        return QModelIndex();
    return createIndex(row, 0, container->child(row));
}

QModelIndex ChannelTree::parent(const QModelIndex &child) const
{
    const TNode *node = nodeAt(child);
    return node ? indexOf(node->parent()) : QModelIndex();
}

int ChannelTree::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const TNode *container = parent.isValid() ? nodeAt(parent) : &m_top;
    return container->childCount();
}

int ChannelTree::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant ChannelTree::data(const QModelIndex &index, int role) const
{
    const TNode *node = nodeAt(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return treeSourceGetText(*node);
    case IconIndexRole:
        return treeSourceGetImageIndex(*node, node == m_focused);
    default:
        return QVariant();
    }
}

Qt::ItemFlags ChannelTree::flags(const QModelIndex &index) const
{
    const TNode *node = nodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (node->kind == nkAudioTrack)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}
