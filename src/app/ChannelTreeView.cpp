#include "app/ChannelTreeView.h"

#include "app/AppIcons.h"

#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Rows show the icon the tree gives their node.
class NodeIconDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->icon = NodeIcon(index.data(ChannelTree::IconIndexRole).toInt());
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
    }
};

// Raises a flag for the life of a scope.
class TFlagGuard {
public:
    explicit TFlagGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TFlagGuard() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

bool IsContainer(const TNode *node)
{
    return node->kind == nkRoot || IsBranchKind(node->kind) || IsCategoryKind(node->kind);
}

} // namespace

ChannelTreeView::ChannelTreeView(ChannelTree *tree, QWidget *parent) : QTreeView(parent), m_tree(tree)
{
    setModel(tree);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new NodeIconDelegate(this));
    setIconSize(QSize(16, 16));

    connect(tree, &ChannelTree::nodeSelectionChanged, this, &ChannelTreeView::mirrorNode);
    connect(tree, &ChannelTree::selectionReset, this, &ChannelTreeView::mirrorSelection);
    connect(tree, &QAbstractItemModel::modelReset, this, [this] {
        mirrorExpansion();
        mirrorSelection();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ChannelTreeView::takeUserSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!m_mirroring)
            m_tree->setFocusedNode(m_tree->nodeAt(current));
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_tree->setExpanded(m_tree->nodeAt(index), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        m_tree->setExpanded(m_tree->nodeAt(index), false);
    });
}

void ChannelTreeView::focusNode(TNode *node)
{
    TFlagGuard guard(m_mirroring);
    selectionModel()->setCurrentIndex(m_tree->indexOf(node), QItemSelectionModel::NoUpdate);
    m_tree->setFocusedNode(node);
}

void ChannelTreeView::setAllExpanded(bool expanded)
{
    for (TNode *node = m_tree->firstTopLevel(); node; node = node->nextInTreeOrder()) {
        if (IsContainer(node))
            setExpanded(m_tree->indexOf(node), expanded);
    }
}

void ChannelTreeView::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed();
    if (event->button() == Qt::RightButton && !m_rightClickSelects)
        return;
    QTreeView::mousePressEvent(event);
}

void ChannelTreeView::mirrorNode(TNode *node, bool selected)
{
    TFlagGuard guard(m_mirroring);
    selectionModel()->select(m_tree->indexOf(node),
                             selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void ChannelTreeView::mirrorSelection()
{
    // Selected siblings next to each other become one range.
    QItemSelection selection;
    TNode *first = nullptr;
    TNode *last = nullptr;
    auto flush = [&] {
        if (first)
            selection.select(m_tree->indexOf(first), m_tree->indexOf(last));
    };
    m_tree->forEachSelected([&](TNode *node) {
        if (last && node->parent() == last->parent() && node->row() == last->row() + 1) {
            last = node;
            return;
        }
        flush();
        first = last = node;
    });
    flush();
    TFlagGuard guard(m_mirroring);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ChannelTreeView::mirrorExpansion()
{
    for (TNode *node = m_tree->firstTopLevel(); node; node = node->nextInTreeOrder()) {
        if (node->isExpanded())
            setExpanded(m_tree->indexOf(node), true);
    }
}

void ChannelTreeView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    QTreeView::setSelection(rect, command);
    keepToOneLevel();
}

void ChannelTreeView::takeUserSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_mirroring)
        return;
    TFlagGuard guard(m_mirroring);
    for (const QModelIndex &index : deselected.indexes())
        m_tree->setSelected(m_tree->nodeAt(index), false);
    for (const QModelIndex &index : selected.indexes())
        m_tree->setSelected(m_tree->nodeAt(index), true);
}

// Several nodes may be selected, but all on the level of the focused one.
void ChannelTreeView::keepToOneLevel()
{
    const TNode *anchor = m_tree->nodeAt(currentIndex());
    if (!anchor)
        return;
    const int level = anchor->depth();
    QItemSelection outside;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        if (m_tree->nodeAt(index)->depth() != level)
            outside.select(index, index);
    }
    if (!outside.isEmpty())
        selectionModel()->select(outside, QItemSelectionModel::Deselect);
}
