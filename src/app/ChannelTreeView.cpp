#include "app/ChannelTreeView.h"

#include "app/AppIcons.h"
#include "tree/EditRules.h"
#include "tree/MoveNodes.h"
#include "tree/ShownRows.h"
#include "tree/VisibleNodesModel.h"

#include <QDrag>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <optional>

namespace {

constexpr float kGhostOpacity = 0.45f;

// A node icon drawn faded, for ghosted rows.
QIcon GhostedNodeIcon(int index)
{
    static QHash<int, QIcon> ghosted;
    auto found = ghosted.find(index);
    if (found == ghosted.end()) {
        const QPixmap full = NodeIcon(index).pixmap(QSize(16, 16));
        QPixmap faded(full.size());
        faded.setDevicePixelRatio(full.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(kGhostOpacity);
        painter.drawPixmap(0, 0, full);
        painter.end();
        found = ghosted.insert(index, QIcon(faded));
    }
    return *found;
}

// The frame around what would receive a drop.
void DrawDropFrame(QPainter *painter, const QRect &rect, const QPalette &palette)
{
    painter->save();
    painter->setPen(QPen(palette.color(QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(1, 1, 0, 0));
    painter->restore();
}

// Rows show the icon the tree gives their node. Cut-marked nodes are drawn
// ghosted while their cut is pending: faded text and icon on the row's own
// background, selected or not. The row that would receive a drop is framed.
class NodeIconDelegate : public QStyledItemDelegate {
public:
    explicit NodeIconDelegate(ChannelTreeView *view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (m_view->dropTarget() && m_view->dropTarget() == m_view->nodeAt(index))
            DrawDropFrame(painter, option.rect.adjusted(0, 0, -1, -1), option.palette);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const int icon = index.data(ChannelTree::IconIndexRole).toInt();
        const TNode *node = m_view->nodeAt(index);
        const bool ghosted = m_view->isCutPending() && node && node->isCutMarked();
        option->icon = ghosted ? GhostedNodeIcon(icon) : NodeIcon(icon);
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
        if (ghosted) {
            for (const QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText}) {
                for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                    QColor faded = option->palette.color(group, role);
                    faded.setAlphaF(kGhostOpacity);
                    option->palette.setColor(group, role, faded);
                }
            }
        }
    }

private:
    ChannelTreeView *m_view;
};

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

ChannelTreeView::ChannelTreeView(ChannelTree *tree, QWidget *parent) : QTreeView(parent), m_tree(tree)
{
    // Before the selection model hears of it, which the model's setting up
    // in showModel connects.
    connect(tree, &QAbstractItemModel::layoutAboutToBeChanged, this, &ChannelTreeView::letGoOfSelection);
    showModel(tree);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new NodeIconDelegate(this));
    setIconSize(QSize(16, 16));
    setEditTriggers(NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false); // the receiving row is framed instead
    setDragDropMode(DragDrop);

    connect(tree, &ChannelTree::nodeSelectionChanged, this, &ChannelTreeView::mirrorNode);
    connect(tree, &ChannelTree::selectionReset, this, &ChannelTreeView::mirrorSelection);
    connect(tree, &ChannelTree::nodesArrived, this, &ChannelTreeView::showArrived);
    connect(tree, &ChannelTree::focusedNodeChanged, this, [this] {
        if (!m_mirroring && !m_tree->isUpdating())
            mirrorFocus();
    });
    connect(tree, &ChannelTree::nodeExpanded, this, [this](TNode *node) { setExpanded(viewIndex(node), true); });
    connect(tree, &ChannelTree::expansionReset, this, [this] {
        TFlagGuard guard(m_mirroringExpansion); // the list holds the states being shown
        collapseAll();
        // The rows are laid out once, at the next pass of the event loop,
        // instead of once for each node opened.
        scheduleDelayedItemsLayout();
        mirrorExpansion();
    });
    connect(tree, &ChannelTree::cutMarksChanged, viewport(), qOverload<>(&QWidget::update));
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        if (!m_mirroringExpansion)
            m_tree->setExpanded(nodeAt(index), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        if (!m_mirroringExpansion)
            m_tree->setExpanded(nodeAt(index), false);
    });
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
    m_shownReset = connect(model, &QAbstractItemModel::modelReset, this, &ChannelTreeView::mirrorAll);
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
    mirrorExpansion();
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
    QTreeView::keyPressEvent(event);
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
    QTreeView::dragMoveEvent(event); // scrolling near the edges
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
    QTreeView::dragLeaveEvent(event);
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

void ChannelTreeView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    if (m_hasDropTarget && !m_dropTarget) { // the top level: the whole list
        QPainter painter(viewport());
        DrawDropFrame(&painter, viewport()->rect().adjusted(0, 0, -1, -1), palette());
    }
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
    runEdit(TViewEdit::Rename, [&] { QTreeView::commitData(editor); });
}

void ChannelTreeView::showArrived(const std::vector<TNode *> &nodes)
{
    for (TNode *top : nodes) {
        for (TNode *node = top; node; node = node->nextInTreeOrder(top)) {
            if (node->isExpanded())
                setExpanded(viewIndex(node), true);
        }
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

void ChannelTreeView::mirrorExpansion()
{
    for (TNode *node = m_tree->firstTopLevel(); node;) {
        if (node->isExpanded())
            setExpanded(viewIndex(node), true);
        // Audio tracks hold nothing to expand.
        node = IsChannelKind(node->kind) ? node->nextAfterSubtree() : node->nextInTreeOrder();
    }
}

void ChannelTreeView::selectAll()
{
    SelectShownLevel(*m_tree);
}

// The rows from the rectangle's top row to its bottom row, as QTreeView takes
// them, but only those on the focused node's level, found without visiting
// every row between (a million of them for Shift+End from the first row).
void ChannelTreeView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const int level = focusedLevel();
    QModelIndex first = indexAt(QPoint(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom())));
    QModelIndex last = indexAt(QPoint(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom())));
    if (level < 0 || !(command & QItemSelectionModel::Select) || (!first.isValid() && !last.isValid())) {
        QTreeView::setSelection(rect, command);
        keepToOneLevel();
        return;
    }
    if (!first.isValid())
        first = model()->index(0, 0);
    if (!last.isValid())
        last = lastShownRow();
    const QItemSelection rows =
        ShownRowsOnLevel(*model(), first, last, level, [this](const QModelIndex &index) { return isExpanded(index); });
    selectionModel()->select(rows, command);
    keepToOneLevel();
}

QModelIndex ChannelTreeView::lastShownRow() const
{
    QModelIndex last;
    for (int count = model()->rowCount(); count > 0; count = isExpanded(last) ? model()->rowCount(last) : 0)
        last = model()->index(count - 1, 0, last);
    return last;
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
