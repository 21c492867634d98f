#include "app/ChannelTreeView.h"

#include "app/AppIcons.h"
#include "app/NameLengthValidator.h"
#include "tree/EditRules.h"
#include "tree/MoveNodes.h"
#include "tree/ShownRows.h"
#include "tree/VisibleNodesModel.h"

#include <QDrag>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <optional>
#include <utility>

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

    // The editor of a name takes no more than a list file holds of it.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setValidator(new TNameLengthValidator(line));
        return editor;
    }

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
    setItemDelegate(new NodeIconDelegate(this));
    setIconSize(QSize(16, 16));
    setEditTriggers(NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false); // the receiving row is framed instead
    setDragDropMode(DragDrop);

    connect(tree, &ChannelTree::nodeSelectionChanged, this, &ChannelTreeView::mirrorNode);
    connect(tree, &ChannelTree::selectionReset, this, &ChannelTreeView::mirrorSelection);
    // Arrived nodes come expanded as they were; the rows are read anew.
    connect(tree, &ChannelTree::nodesArrived, this, &ChannelTreeView::rowsChanged);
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
    setExpanded(viewIndex(node), !node->isExpanded());
    return true;
}

bool ChannelTreeView::isExpanded(const QModelIndex &index) const
{
    const TNode *node = nodeAt(index);
    return node && node->isExpanded();
}

void ChannelTreeView::setExpanded(const QModelIndex &index, bool expanded)
{
    TNode *node = nodeAt(index);
    if (!node || node->isExpanded() == expanded)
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
        for (TNode *up = node->parent(); up; up = up->parent()) {
            if (!up->isExpanded()) {
                m_tree->setExpanded(up, true);
                expansionChanged(up);
            }
        }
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

QItemSelection ChannelTreeView::rowsBetween(int first, int last) const
{
    QItemSelection selection;
    for (int row = first; row <= last;) {
        // A run of siblings, one after the other in the view.
        const TNode *start = m_rows.node(row);
        int end = row;
        while (end < last && m_rows.node(end + 1) == m_rows.node(end)->nextSibling())
            ++end;
        selection.select(viewIndex(start), viewIndex(m_rows.node(end)));
        row = end + 1;
    }
    return selection;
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
