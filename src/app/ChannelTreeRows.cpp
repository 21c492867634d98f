// How a list view lays out, draws and moves through its rows: the nodes
// whose parents are all expanded, read off the list by its row layout and
// changed in place where one node comes, goes, opens or closes.

#include "app/ChannelTreeView.h"

#include "app/NodeItemDelegate.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

void ChannelTreeView::paintEvent(QPaintEvent *event)
{
    const TRowLayout &shown = rows();
    QPainter painter(viewport());
    const int height = rowHeight();
    const int first = std::max(0, (event->rect().top() + verticalOffset()) / height);
    const int last = std::min(shown.count() - 1, (event->rect().bottom() + verticalOffset()) / height);
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    for (int row = first; row <= last; ++row)
        paintRow(painter, base, row);
    if (m_hasDropTarget && !m_dropTarget) // the top level: the whole list
        DrawDropFrame(&painter, viewport()->rect().adjusted(0, 0, -1, -1), palette());
}

void ChannelTreeView::paintRow(QPainter &painter, const QStyleOptionViewItem &base, int row)
{
    TNode *node = m_rows.node(row);
    const QModelIndex index = viewIndex(node);
    const int indent = indentation();
    const int depth = m_rows.depth(row);
    const int top = row * rowHeight() - verticalOffset();
    const bool selected = node->isSelected();

    QStyleOptionViewItem option = base;
    if (selected)
        option.state |= QStyle::State_Selected;
    // Left of the item: its row's background, selected where the style
    // shows the selection across the whole row, and the expander.
    QStyleOptionViewItem beside = option;
    beside.rect = QRect(0, top, (depth + 1) * indent, rowHeight());
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &beside, &painter, this);
    beside.rect = QRect(depth * indent, top, indent, rowHeight());
    beside.state |= QStyle::State_Item;
    if (m_rows.hasShownChildren(node))
        beside.state |= QStyle::State_Children;
    if (node->isExpanded())
        beside.state |= QStyle::State_Open;
    if (node->nextSibling())
        beside.state |= QStyle::State_Sibling;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &beside, &painter, this);

    option.rect = QRect((depth + 1) * indent, top, viewport()->width() - (depth + 1) * indent, rowHeight());
    if (index == currentIndex() && hasFocus())
        option.state |= QStyle::State_HasFocus;
    if (!(index.flags() & Qt::ItemIsEnabled))
        option.state &= ~QStyle::State_Enabled;
    itemDelegateForIndex(index)->paint(&painter, option, index);
}

void ChannelTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (event->button() == Qt::LeftButton && toggleExpanderAt(position))
        return; // a second click on the expander is one more toggle
    const QPersistentModelIndex index = indexAt(position);
    QAbstractItemView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && !isEditing())
        setExpanded(index, !isExpanded(index));
}

bool ChannelTreeView::toggleExpanderAt(const QPoint &position)
{
    const int row = rowAtY(position.y());
    if (row < 0)
        return false;
    const int left = m_rows.depth(row) * indentation();
    TNode *node = m_rows.node(row);
    if (position.x() < left || position.x() >= left + indentation() || !m_rows.hasShownChildren(node))
        return false;
    setNodeExpanded(node, !node->isExpanded());
    return true;
}

bool ChannelTreeView::isExpanded(const QModelIndex &index) const
{
    const TNode *node = nodeAt(index);
    return node && node->isExpanded();
}

void ChannelTreeView::setExpanded(const QModelIndex &index, bool expanded)
{
    if (TNode *node = nodeAt(index))
        setNodeExpanded(node, expanded);
}

void ChannelTreeView::setNodeExpanded(TNode *node, bool expanded)
{
    if (node->isExpanded() == expanded)
        return;
    m_tree->setExpanded(node, expanded);
    expansionChanged(node);
}

TNode *ChannelTreeView::holderAt(const QModelIndex &parent) const
{
    return parent.isValid() ? m_tree->nodeAt(parent) : m_tree->invisibleRoot();
}

void ChannelTreeView::changeRows(bool inPlace, const std::function<void()> &change)
{
    if (m_rowsChanged || !inPlace) {
        rowsChanged(); // read anew in any case
        return;
    }
    change();
    updateGeometries();
    viewport()->update();
}

void ChannelTreeView::rowsLeaving(const QModelIndex &parent, int first, int last, bool comingBack)
{
    m_moving.clear();
    // While nodes are hidden, their model is reset and the rows read anew.
    changeRows(!isHidingNodes(), [&] {
        for (int row = first; row <= last; ++row) {
            TNode *node = holderAt(parent)->child(row);
            m_rows.nodeLeaving(node);
            if (comingBack)
                m_moving.push_back(node);
        }
    });
}

void ChannelTreeView::rowsArriving(const std::vector<TNode *> &nodes)
{
    changeRows(!isHidingNodes(), [&] {
        for (TNode *node : nodes)
            m_rows.nodeArrived(node);
    });
}

void ChannelTreeView::expansionChanged(const TNode *node)
{
    changeRows(true, [&] {
        if (node->isExpanded())
            m_rows.nodeOpened(node);
        else
            m_rows.nodeClosed(node);
    });
}

void ChannelTreeView::rowsChanged()
{
    m_rowsChanged = true;
    scheduleDelayedItemsLayout();
    viewport()->update();
}

const TRowLayout &ChannelTreeView::rows() const
{
    if (m_rowsChanged) {
        m_rowsChanged = false;
        m_rows.rebuild(*m_tree, isHidingNodes());
        m_rowHeight = 0; // the first row may be another
        // The scroll range follows at once, for a scroll to a row that came.
        const_cast<ChannelTreeView *>(this)->updateGeometries();
    }
    return m_rows;
}

int ChannelTreeView::rowHeight() const
{
    if (m_rowHeight == 0) {
        // Every row is as high as the first; a row with text and icon stands
        // for it while the list is empty.
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex sample = m_rows.count() > 0 ? viewIndex(m_rows.node(0)) : QModelIndex();
        const int hint = sample.isValid() ? itemDelegateForIndex(sample)->sizeHint(option, sample).height() : 0;
        m_rowHeight = std::max({hint, option.fontMetrics.height() + 2, iconSize().height() + 2});
    }
    return m_rowHeight;
}

int ChannelTreeView::rowAtY(int y) const
{
    const int content = y + verticalOffset();
    if (content < 0)
        return -1;
    const int row = content / rowHeight();
    return row < rows().count() ? row : -1;
}

int ChannelTreeView::indentation() const
{
    return style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
}

void ChannelTreeView::changeEvent(QEvent *event)
{
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        rowsChanged(); // rows take another height
}

int ChannelTreeView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

void ChannelTreeView::scrollContentsBy(int dx, int dy)
{
    // The rows on screen move, an editor open among them too; only the rows
    // that come into view are painted.
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

void ChannelTreeView::doItemsLayout()
{
    rows();
    QAbstractItemView::doItemsLayout();
}

void ChannelTreeView::updateGeometries()
{
    const int page = viewport()->height();
    verticalScrollBar()->setSingleStep(rowHeight());
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, std::max(0, m_rows.count() * rowHeight() - page));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

QRect ChannelTreeView::visualRect(const QModelIndex &index) const
{
    if (index.model() != model())
        return QRect(); // such as where a selection began, in the model shown before
    const int row = rows().rowOf(nodeAt(index));
    if (row < 0)
        return QRect();
    const int left = (m_rows.depth(row) + 1) * indentation();
    return QRect(left, row * rowHeight() - verticalOffset(), std::max(0, viewport()->width() - left), rowHeight());
}

QModelIndex ChannelTreeView::indexAt(const QPoint &point) const
{
    const int row = rowAtY(point.y());
    return row < 0 ? QModelIndex() : viewIndex(m_rows.node(row));
}

QRegion ChannelTreeView::visualRegionForSelection(const QItemSelection &selection) const
{
    // Each range is siblings, in rows from its first to its last; past a few
    // ranges, repainting the rows on screen costs less than finding them.
    constexpr qsizetype kFewRanges = 64;
    if (selection.size() > kFewRanges)
        return viewport()->rect();
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        const int first = rows().rowOf(nodeAt(range.topLeft()));
        const int last = rows().rowOf(nodeAt(range.bottomRight()));
        if (first >= 0 && last >= first)
            region +=
                QRect(0, first * rowHeight() - verticalOffset(), viewport()->width(), (last - first + 1) * rowHeight());
    }
    return region & viewport()->rect();
}

void ChannelTreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    TNode *node = index.model() == model() ? nodeAt(index) : nullptr;
    if (!node)
        return;
    // A row is shown by opening its parents first, as the user would.
    if (state() == NoState) {
        for (TNode *up = node->parent(); up; up = up->parent())
            setNodeExpanded(up, true);
    }
    const int row = rows().rowOf(node);
    if (row < 0)
        return;
    const int top = row * rowHeight();
    const int page = viewport()->height();
    const int offset = verticalOffset();
    int value = offset;
    switch (hint) {
    case EnsureVisible:
        if (top < offset)
            value = top;
        else if (top + rowHeight() > offset + page)
            value = top + rowHeight() - page;
        break;
    case PositionAtTop: value = top; break;
    case PositionAtBottom: value = top + rowHeight() - page; break;
    case PositionAtCenter: value = top - (page - rowHeight()) / 2; break;
    }
    verticalScrollBar()->setValue(value);
}

QModelIndex ChannelTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const TRowLayout &shown = rows();
    if (shown.count() == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    const int row = shown.rowOf(nodeAt(current));
    if (row < 0)
        return viewIndex(shown.node(0));
    const int page = std::max(1, viewport()->height() / rowHeight() - 1);
    TNode *node = shown.node(row);
    int to = row;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: to = row - 1; break;
    case MoveDown:
    case MoveNext: to = row + 1; break;
    case MovePageUp: to = row - page; break;
    case MovePageDown: to = row + page; break;
    case MoveHome: to = 0; break;
    case MoveEnd: to = shown.count() - 1; break;
    case MoveLeft:
        // Closes an open node, else goes to its parent.
        if (node->isExpanded() && shown.hasShownChildren(node)) {
            setExpanded(current, false);
            return current;
        }
        return node->parent() ? viewIndex(node->parent()) : current;
    case MoveRight:
        // Opens a closed node, else goes to its first child.
        if (!shown.hasShownChildren(node))
            return current;
        if (!node->isExpanded()) {
            setExpanded(current, true);
            return current;
        }
        to = row + 1;
        break;
    }
    return viewIndex(rows().node(std::clamp(to, 0, rows().count() - 1)));
}

QItemSelection ChannelTreeView::rowsBetween(int first, int last) const
{
    QItemSelection selection;
    for (const auto &[start, end] : m_rows.siblingRuns(first, last))
        selection.select(viewIndex(start), viewIndex(end));
    return selection;
}
