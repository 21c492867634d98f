#pragma once
// The nodes of a channel list that a search leaves visible, as an item model
// of their own: what the source list's view shows while nodes are hidden.
// A node shows when it and all its ancestors are visible. The model is built
// anew, as a reset, whenever the list's rows change.

#include "tree/ChannelTree.h"

#include <QAbstractItemModel>

#include <unordered_map>
#include <vector>

class TVisibleNodesModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TVisibleNodesModel(ChannelTree *tree, QObject *parent = nullptr);

    // Reads the visible nodes again.
    void rebuild();

    // Between shown nodes and indexes; a hidden node has no index.
    QModelIndex indexOf(const TNode *node) const;
    TNode *nodeAt(const QModelIndex &index) const { return m_tree->nodeAt(index); }

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    const std::vector<TNode *> *shownChildren(const TNode *holder) const;
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    ChannelTree *m_tree;
    // The shown children of each node (the invisible root for the top level)
    // that has any, in tree order.
    std::unordered_map<const TNode *, std::vector<TNode *>> m_children;
};
