#include "app/ChannelTreeView.h"

#include "app/NodeItemDelegate.h"
#include "tree/EditRules.h"
#include "tree/MoveNodes.h"
#include "tree/ShownRows.h"
#include "tree/VisibleNodesModel.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>
#include <utility>

namespace {

std::optional<TKeyMove> KeyMoveOf(int key)
{
    switch (key) {
    case Qt::Key_Up: return TKeyMove::Up;
    case Qt::Key_Down: return TKeyMove::Down;
    case Qt::Key_Home: return TKeyMove::Home;
    case Qt::Key_End: return TKeyMove::End;
    default: return std::nullopt;
    }
}

// Raises a flag for the life of a scope.
class TFlagGuard {
public:
    explicit TFlagGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~TFlagGuard() { m_flag = m_old; }

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

// What the user selects reaches the selection model only on the focused
// node's level: rows of other levels taken into the selection and out again
// would cost the view a repaint region for each range.
class TOneLevelSelectionModel : public QItemSelectionModel {
public:
    TOneLevelSelectionModel(QAbstractItemModel *model, ChannelTreeView *view)
        : QItemSelectionModel(model, view), m_view(view)
    {}
    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override
    {
        QItemSelectionModel::select(m_view->onFocusedLevel(selection, command), command);
    }

private:
    ChannelTreeView *m_view;
};

ChannelTreeView::ChannelTreeView(ChannelTree *tree, QWidget *parent) : QAbstractItemView(parent), m_tree(tree)
{
    // Before the selection model hears of it, which the model's setting up
    // in showModel connects.
    connect(tree, &QAbstractItemModel::layoutAboutToBeChanged, this, &ChannelTreeView::letGoOfSelection);
    // A node inserted, removed or moved changes the rows in place; anything
    // more has them read again, after the change: nothing reads them inside
    // a layout change, whose gaps no walk may meet.
    connect(tree, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &holder, int first, int last) { rowsLeaving(holder, first, last, false); });
    connect(tree, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex &holder, int first, int last) { rowsLeaving(holder, first, last, true); });
    connect(tree, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &holder, int first, int last) {
        std::vector<TNode *> inserted;
        for (int row = first; row <= last; ++row)
            inserted.push_back(holderAt(holder)->child(row));
        rowsArriving(inserted);
    });
    connect(tree, &QAbstractItemModel::rowsMoved, this, [this] { rowsArriving(std::exchange(m_moving, {})); });
    auto aboutToChange = [this] { m_rowsChanged = true; };
    connect(tree, &QAbstractItemModel::layoutAboutToBeChanged, this, aboutToChange);
    connect(tree, &QAbstractItemModel::modelAboutToBeReset, this, aboutToChange);
    connect(tree, &QAbstractItemModel::layoutChanged, this, &ChannelTreeView::rowsChanged);
    showModel(tree);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new TNodeItemDelegate(this));
    setIconSize(QSize(16, 16));
    setEditTriggers(NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false); // the receiving row is framed instead
    setDragDropMode(DragDrop);

    connect(tree, &ChannelTree::nodeSelectionChanged, this, &ChannelTreeView::mirrorNode);
    connect(tree, &ChannelTree::selectionReset, this, &ChannelTreeView::mirrorSelection);
    connect(tree, &ChannelTree::focusedNodeChanged, this, [this] {
        if (!m_mirroring && !m_tree->isUpdating())
            mirrorFocus();
    });
    connect(tree, &ChannelTree::nodeExpanded, this, &ChannelTreeView::expansionChanged);
    connect(tree, &ChannelTree::expansionReset, this, &ChannelTreeView::rowsChanged);
    connect(tree, &ChannelTree::cutMarksChanged, viewport(), qOverload<>(&QWidget::update));
}

void ChannelTreeView::renameFocusedNode()
{
    // Branches keep their names; an edit already open stays as it is.
    const QModelIndex index = viewIndex(m_tree->focusedNode());
    if (index.isValid() && (index.flags() & Qt::ItemIsEditable) && !isEditing())
        edit(index);
}

void ChannelTreeView::cancelEditing()
{
    // Editors are the viewport's only children, and a closed one is hidden
    // until it goes.
    if (!isEditing())
        return;
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (editor->isHidden())
            continue;
        editor->removeEventFilter(itemDelegate()); // losing the focus commits otherwise
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ChannelTreeView::showModel(QAbstractItemModel *model)
{
    QObject::disconnect(m_shownReset);
    QItemSelectionModel *previous = selectionModel();
    setModel(model);
    delete selectionModel(); // the one the view made for the model
    setSelectionModel(new TOneLevelSelectionModel(model, this));
    delete previous; // a view leaves the old one to its owner
    m_shownReset = connect(model, &QAbstractItemModel::modelReset, this, [this] {
        rowsChanged();
        mirrorAll();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ChannelTreeView::takeUserSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (!m_mirroring)
            m_tree->setFocusedNode(nodeAt(current));
    });
}

void ChannelTreeView::setHidingNodes(bool hiding)
{
    if (hiding && m_visible) {
        m_visible->rebuild(); // its reset has the view mirror the list
        return;
    }
    if (!hiding && !m_visible)
        return;
    if (hiding) {
        m_visible = new TVisibleNodesModel(m_tree, this);
        showModel(m_visible);
    } else {
        showModel(m_tree);
        delete m_visible; // unshown, it would still follow every change of the list
        m_visible = nullptr;
    }
    rowsChanged();
    mirrorAll();
}

TNode *ChannelTreeView::nodeAt(const QModelIndex &index) const
{
    Q_ASSERT_X(!index.isValid() || index.model() == model(), "ChannelTreeView", "an index of a model not shown");
    return m_tree->nodeAt(index);
}

QModelIndex ChannelTreeView::viewIndex(const TNode *node) const
{
    return model() == m_visible && m_visible ? m_visible->indexOf(node) : m_tree->indexOf(node);
}

void ChannelTreeView::mirrorAll()
{
    mirrorSelection();
    mirrorFocus();
}

void ChannelTreeView::focusNode(TNode *node)
{
    m_tree->setFocusedNode(node);
    mirrorFocus();
}

void ChannelTreeView::mirrorFocus()
{
    TFlagGuard guard(m_mirroring);
    selectionModel()->setCurrentIndex(viewIndex(m_tree->focusedNode()), QItemSelectionModel::NoUpdate);
}

void ChannelTreeView::setEditable(bool editable)
{
    m_editable = editable;
    m_tree->setRenamable(editable);
    setEditTriggers(editable ? EditKeyPressed : NoEditTriggers);
}

void ChannelTreeView::setCutPending(bool pending)
{
    if (pending == m_cutPending)
        return;
    m_cutPending = pending;
    viewport()->update();
}

void ChannelTreeView::keyPressEvent(QKeyEvent *event)
{
    const std::optional<TKeyMove> move = KeyMoveOf(event->key());
    if (m_editable && move && (event->modifiers() & Qt::ShiftModifier) && !isEditing()) {
        bool moved = false;
        runEdit(TViewEdit::KeyMove, [&] { moved = KeyMove(*m_tree, *move); });
        if (moved) {
            event->accept();
            return;
        }
    }
    const QModelIndex current = currentIndex();
    if ((event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) && current.isValid() && !isEditing()) {
        setExpanded(current, event->key() == Qt::Key_Plus);
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void ChannelTreeView::startDrag(Qt::DropActions)
{
    const TNode *start = nodeAt(currentIndex());
    if (!start || IsBranchKind(start->kind) || m_tree->selectedCount() == 0)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(new TNodeDrag(m_tree));
    drag->exec(Qt::MoveAction); // the receiving view does the whole move
}

bool ChannelTreeView::dropTargetAt(const QPoint &position, TNode **target) const
{
    const QModelIndex index = indexAt(position);
    *target = nodeAt(index);
    if (!index.isValid())
        return true; // empty space: the top level
    // On the caption or the icon, not in the upper or lower edge of the row
    // and not beside it.
    const QRect row = visualRect(index);
    const int edge = qBound(2, int(row.height() / 5.5), 12);
    if (position.y() - row.top() < edge || row.bottom() - position.y() < edge)
        return false;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int captionWidth = itemDelegateForIndex(index)->sizeHint(option, index).width();
    return QRect(row.left(), row.top(), qMin(captionWidth, row.width()), row.height()).contains(position);
}

bool ChannelTreeView::acceptedTarget(QDropEvent *event, ChannelTree **from, TNode **target)
{
    const auto *drag = qobject_cast<const TNodeDrag *>(event->mimeData());
    if (!drag || !drag->tree())
        return false;
    *from = drag->tree();
    return dropTargetAt(event->position().toPoint(), target) && CanDropOn((*from)->firstSelected(), *target);
}

void ChannelTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!qobject_cast<const TNodeDrag *>(event->mimeData())) {
        event->ignore();
        return;
    }
    setState(DraggingState);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ChannelTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    QAbstractItemView::dragMoveEvent(event); // scrolling near the edges
    ChannelTree *from = nullptr;
    TNode *target = nullptr;
    event->setDropAction(Qt::MoveAction);
    // A refused drop leaves the event ignored, and the pointer shows it.
    const bool accepted = acceptedTarget(event, &from, &target);
    if (accepted)
        event->accept();
    else
        event->ignore();
    showDropTarget(accepted, target);
}

void ChannelTreeView::dragLeaveEvent(QDragLeaveEvent *event)
{
    QAbstractItemView::dragLeaveEvent(event);
    showDropTarget(false, nullptr);
}

void ChannelTreeView::showDropTarget(bool shown, TNode *target)
{
    if (shown == m_hasDropTarget && target == m_dropTarget)
        return;
    m_hasDropTarget = shown;
    m_dropTarget = shown ? target : nullptr;
    viewport()->update();
}

void ChannelTreeView::dropEvent(QDropEvent *event)
{
    setState(NoState);
    stopAutoScroll();
    showDropTarget(false, nullptr);
    ChannelTree *from = nullptr;
    TNode *target = nullptr;
    const auto *drag = qobject_cast<const TNodeDrag *>(event->mimeData());
    if (!drag || !drag->tree() || !dropTargetAt(event->position().toPoint(), &target)) {
        event->ignore();
        return;
    }
    from = drag->tree();
    runEdit(TViewEdit::Drop, [&] { MoveNodes(*m_tree, *from, WithoutNested(from->selectedNodes()), target); });
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ChannelTreeView::runEdit(TViewEdit edit, const std::function<void()> &change)
{
    if (m_editRunner)
        m_editRunner(edit, change);
    else
        change();
}

void ChannelTreeView::commitData(QWidget *editor)
{
    runEdit(TViewEdit::Rename, [&] { QAbstractItemView::commitData(editor); });
}

void ChannelTreeView::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT mousePressed();
    if (event->button() == Qt::RightButton && !m_rightClickSelects)
        return;
    if (event->button() == Qt::LeftButton && toggleExpanderAt(event->position().toPoint()))
        return;
    QAbstractItemView::mousePressEvent(event);
}

void ChannelTreeView::mirrorNode(TNode *node, bool selected)
{
    if (m_mirroring)
        return; // the change came from this view
    TFlagGuard guard(m_mirroring);
    selectionModel()->select(viewIndex(node), selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void ChannelTreeView::letGoOfSelection()
{
    // Through a layout change the selection model would keep a persistent
    // index for every selected row, a million of them with every channel
    // selected; the list tells the selection anew at the change's end.
    if (model() != m_tree)
        return; // the visible nodes are shown anew by a reset
    TFlagGuard guard(m_mirroring);
    selectionModel()->clearSelection();
}

void ChannelTreeView::mirrorSelection()
{
    if (m_mirroring)
        return; // the change came from this view
    // Selected rows next to each other in the view become one range; a node
    // the view does not show has no row. The list's own rows are those of
    // its nodes, so an index is made only where a range begins or ends.
    QItemSelection selection;
    const bool ownRows = model() == m_tree;
    const TNode *first = nullptr;
    const TNode *last = nullptr;
    QModelIndex lastIndex;
    auto flush = [&] {
        if (first)
            selection.select(viewIndex(first), viewIndex(last));
    };
    m_tree->forEachSelected([&](const TNode *node) {
        if (ownRows) {
            if (last && node->holder() == last->holder() && node->row() == last->row() + 1) {
                last = node;
                return;
            }
            flush();
            first = last = node;
            return;
        }
        const QModelIndex index = viewIndex(node);
        if (!index.isValid())
            return;
        if (last && index.row() == lastIndex.row() + 1 && index.parent() == lastIndex.parent()) {
            last = node;
            lastIndex = index;
            return;
        }
        flush();
        first = last = node;
        lastIndex = index;
    });
    flush();
    TFlagGuard guard(m_mirroring);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void ChannelTreeView::selectAll()
{
    SelectShownLevel(*m_tree);
}

// The rows from the rectangle's top row to its bottom row, as a tree view takes
// them, but only those on the focused node's level, found without visiting
// every row between (a million of them for Shift+End from the first row).
void ChannelTreeView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int level = focusedLevel();
    QModelIndex first = indexAt(QPoint(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom())));
    QModelIndex last = indexAt(QPoint(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom())));
    if (!first.isValid() && !last.isValid()) {
        if (command & QItemSelectionModel::Clear)
            selectionModel()->clearSelection();
        return;
    }
    if (!first.isValid())
        first = viewIndex(rows().node(0));
    if (!last.isValid())
        last = viewIndex(rows().node(rows().count() - 1));
    if (level < 0 || !(command & QItemSelectionModel::Select)) {
        selectionModel()->select(rowsBetween(rows().rowOf(nodeAt(first)), rows().rowOf(nodeAt(last))), command);
        keepToOneLevel();
        return;
    }
    const QItemSelection rows =
        ShownRowsOnLevel(*model(), first, last, level, [this](const QModelIndex &index) { return isExpanded(index); });
    selectionModel()->select(rows, command);
    keepToOneLevel();
}

void ChannelTreeView::takeUserSelection(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_mirroring)
        return;
    // The view shows this selection already: the list takes it as one change,
    // which the view does not mirror back (row by row, a range of n rows would
    // cost n selections of the view, each copying the whole).
    TFlagGuard guard(m_mirroring);
    TSelectionChange change(*m_tree);
    auto take = [this](const QItemSelection &ranges, bool select) {
        for (const QItemSelectionRange &range : ranges) {
            for (int row = range.top(); row <= range.bottom(); ++row)
                m_tree->setSelected(nodeAt(model()->index(row, 0, range.parent())), select);
        }
    };
    take(deselected, false);
    take(selected, true);
}

QItemSelection ChannelTreeView::onFocusedLevel(const QItemSelection &selection,
                                               QItemSelectionModel::SelectionFlags command) const
{
    const int level = focusedLevel();
    if (m_mirroring || level < 0 || !(command & QItemSelectionModel::Select))
        return selection;
    QItemSelection kept;
    for (const QItemSelectionRange &range : selection) {
        if (nodeAt(range.topLeft())->depth() == level)
            kept.append(range);
    }
    return kept;
}

int ChannelTreeView::focusedLevel() const
{
    const TNode *focused = nodeAt(currentIndex());
    return focused ? focused->depth() : -1;
}

// Several nodes may be selected, but all on the level of the focused one.
// Each range of the selection lies under one parent, so on one level.
void ChannelTreeView::keepToOneLevel()
{
    const int level = focusedLevel();
    if (level < 0)
        return;
    QItemSelection outside;
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (nodeAt(range.topLeft())->depth() != level)
            outside.append(range);
    }
    if (!outside.isEmpty())
        selectionModel()->select(outside, QItemSelectionModel::Deselect);
}
