/*
 * Shows the channel tree through a filtered item model. rebuild walks the tree in order and
 * records, for each holder, the visible nodes whose ancestors are all visible; index, parent and
 * rowCount answer from those lists. data, flags and setData map the node back to its index in the
 * tree and pass the call on. dataChanged ranges are translated into this model's rows.
 */
#include "tree/VisibleNodesModel.h"

#include <algorithm>

TVisibleNodesModel::TVisibleNodesModel(ChannelTree *tree, QObject *parent) : QAbstractItemModel(parent), m_tree(tree)
{
    // Every structural change of the tree causes a full reset, so row positions never have to be
    // translated incrementally.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(tree, signal, this, &TVisibleNodesModel::rebuild);
    connect(tree, &QAbstractItemModel::rowsMoved, this, &TVisibleNodesModel::rebuild);
    connect(tree, &QAbstractItemModel::layoutChanged, this, &TVisibleNodesModel::rebuild);
    connect(tree, &QAbstractItemModel::modelReset, this, &TVisibleNodesModel::rebuild);
    connect(tree, &QAbstractItemModel::dataChanged, this, &TVisibleNodesModel::forwardDataChanged);
    rebuild();
}

void TVisibleNodesModel::rebuild()
{
    beginResetModel();
    m_children.clear();
    TNode *top = m_tree->invisibleRoot();
    for (TNode *node = m_tree->firstTopLevel(); node;) {
        if (!node->isVisible()) {
            // Its subtree stays out: go on after it.
            const TNode *skipped = node;
            node = nullptr;
            // Climbs from the hidden node until some ancestor below the invisible root has a next
            // sibling, and continues there. After the tree's last subtree the walk ends with null.
            for (const TNode *up = skipped; up && up != top && !node; up = up->holder())
                node = up->nextSibling();
            continue;
        }
        // Tree order adds siblings by ascending row. That keeps each list sorted, which the binary
        // searches in indexOf and forwardDataChanged rely on.
        m_children[node->holder()].push_back(node);
        node = node->nextInTreeOrder();
    }
    endResetModel();
}

const std::vector<TNode *> *TVisibleNodesModel::shownChildren(const TNode *holder) const
{
    const auto found = m_children.find(holder);
    return found == m_children.end() ? nullptr : &found->second;
}

QModelIndex TVisibleNodesModel::indexOf(const TNode *node) const
{
    if (!node || node->isInvisibleRoot())
        return QModelIndex();
    const std::vector<TNode *> *siblings = shownChildren(node->holder());
    if (!siblings)
        return QModelIndex();
    // The shown siblings keep the order of the rows of the list.
    const auto at = std::lower_bound(siblings->begin(), siblings->end(), node,
                                     [](const TNode *a, const TNode *b) { return a->row() < b->row(); });
    // A hidden node lands on a neighbour or on the end, so this check gives it no index.
    if (at == siblings->end() || *at != node)
        return QModelIndex();
    return createIndex(int(at - siblings->begin()), 0, const_cast<TNode *>(node));
}

QModelIndex TVisibleNodesModel::index(int row, int column, const QModelIndex &parent) const
{
    const TNode *holder = parent.isValid() ? nodeAt(parent) : m_tree->invisibleRoot();
    const std::vector<TNode *> *children = shownChildren(holder);
    if (column != 0 || !children || row < 0 || row >= int(children->size()))
        return QModelIndex();
    return createIndex(row, 0, (*children)[size_t(row)]);
}

QModelIndex TVisibleNodesModel::parent(const QModelIndex &child) const
{
    const TNode *node = nodeAt(child);
    // Whether the parent is null or the invisible root, indexOf turns it into the root index.
    return node ? indexOf(node->parent()) : QModelIndex();
}

int TVisibleNodesModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const std::vector<TNode *> *children = shownChildren(parent.isValid() ? nodeAt(parent) : m_tree->invisibleRoot());
    return children ? int(children->size()) : 0;
}

int TVisibleNodesModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TVisibleNodesModel::data(const QModelIndex &index, int role) const
{
    return m_tree->data(m_tree->indexOf(nodeAt(index)), role);
}

Qt::ItemFlags TVisibleNodesModel::flags(const QModelIndex &index) const
{
    return m_tree->flags(m_tree->indexOf(nodeAt(index)));
}

bool TVisibleNodesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    return m_tree->setData(m_tree->indexOf(nodeAt(index)), value, role);
}

void TVisibleNodesModel::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                            const QList<int> &roles)
{
    // A range of siblings: the shown ones among them, in the same order.
    const TNode *first = m_tree->nodeAt(topLeft);
    const std::vector<TNode *> *siblings = first ? shownChildren(first->holder()) : nullptr;
    if (!siblings)
        return;
    const auto byRow = [](const TNode *node, int row) { return node->row() < row; };
    // Example: source rows 2 to 5 with shown siblings at rows 1, 3 and 6 give begin at row 3 and
    // end at row 6. Only this model's row 1 is forwarded.
    const auto begin = std::lower_bound(siblings->begin(), siblings->end(), topLeft.row(), byRow);
    const auto end = std::lower_bound(begin, siblings->end(), bottomRight.row() + 1, byRow);
    if (begin != end)
        Q_EMIT dataChanged(createIndex(int(begin - siblings->begin()), 0, *begin),
                           createIndex(int(end - siblings->begin()) - 1, 0, *(end - 1)), roles);
}
