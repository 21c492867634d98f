#pragma once
// A tree view of one channel list. The list's nodes hold the truth of what is
// selected, focused and expanded; the view mirrors it and reports the user's
// changes back, each in proportion to what changed. It draws the tree itself
// from the rows its layout reads off the nodes in one walk: a tree view that
// keeps rows of its own would lay all of them out anew for each row inserted
// or removed.

#include "tree/ChannelTree.h"
#include "tree/RowLayout.h"

#include <QAbstractItemView>
#include <QMimeData>

#include <functional>

class TVisibleNodesModel;

// What a drag between the lists carries: the list it started in. The nodes
// are that list's selection.
class TNodeDrag : public QMimeData {
    Q_OBJECT
public:
    explicit TNodeDrag(ChannelTree *tree) : m_tree(tree) {}
    ChannelTree *tree() const { return m_tree; }
    QStringList formats() const override { return {QStringLiteral("application/x-quillane-node-drag")}; }

private:
    ChannelTree *m_tree;
};

// The edits a view makes of the lists by itself, from the user's gestures.
enum class TViewEdit { Drop, KeyMove, Rename };

class ChannelTreeView : public QAbstractItemView {
    Q_OBJECT
public:
    // Runs an edit the view makes; the window records it in its history.
    using TEditRunner = std::function<void(TViewEdit, const std::function<void()> &)>;

    explicit ChannelTreeView(ChannelTree *tree, QWidget *parent = nullptr);

    // Without a runner the view makes its edits directly.
    void setEditRunner(TEditRunner runner) { m_editRunner = std::move(runner); }

    ChannelTree *tree() const { return m_tree; }
    // The node of an index of the model the view shows.
    TNode *nodeAt(const QModelIndex &index) const;

    // Whether a right click selects the row under it, as in the destination list.
    void setRightClickSelects(bool selects) { m_rightClickSelects = selects; }

    // Makes a node the focused one, without changing the selection.
    void focusNode(TNode *node);

    // A node's expansion, as the user opens and closes it.
    bool isExpanded(const QModelIndex &index) const;
    void setExpanded(const QModelIndex &index, bool expanded);

    // Whether the view leaves out the nodes a search has hidden.
    void setHidingNodes(bool hiding);
    bool isHidingNodes() const { return m_visible != nullptr; }

    // The destination list: names are edited in place, and Shift with Up,
    // Down, Home or End moves the focused node.
    void setEditable(bool editable);
    // Whether the cut-marked nodes are drawn ghosted.
    void setCutPending(bool pending);
    bool isCutPending() const { return m_cutPending; }
    bool isEditing() const { return state() == EditingState; }
    // Starts a rename in place of the focused node, if it may be renamed.
    void renameFocusedNode();
    // Ends a rename in place without storing it.
    void cancelEditing();

    // Selects every shown node on the level of the focused node (Ctrl+A).
    void selectAll() override;
    // The ranges of a selection the user makes that lie on the focused
    // node's level; what the list tells the view passes whole.
    QItemSelection onFocusedLevel(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) const;

    // During a drag: whether a drop here would be taken, and by which node
    // (null for the top level). That node is framed.
    bool hasDropTarget() const { return m_hasDropTarget; }
    TNode *dropTarget() const { return m_dropTarget; }

    // Where a drop at `position` (viewport coordinates) would go: true with
    // the target node (null for the top level) when the drop is on a node's
    // caption or icon or on empty space.
    bool dropTargetAt(const QPoint &position, TNode **target) const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

Q_SIGNALS:
    // A mouse button went down in the view.
    void mousePressed();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    QRegion visualRegionForSelection(const QItemSelection &) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Mouse and keyboard extend a selection through here.
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;

protected Q_SLOTS:
    // A rename in place stores its text here.
    void commitData(QWidget *editor) override;

private:
    void runEdit(TViewEdit edit, const std::function<void()> &change);
    void mirrorNode(TNode *node, bool selected);
    void mirrorSelection();
    // Shows a model of the list: the list itself or its visible nodes.
    void showModel(QAbstractItemModel *model);
    // The index of a node in the shown model; none when it is not shown.
    QModelIndex viewIndex(const TNode *node) const;
    void mirrorAll();
    void mirrorFocus();
    // The shown rows changed: they are read again when next needed.
    void rowsChanged();
    // Nodes leave, or move away to arrive again, or arrive: each changes
    // the rows in place.
    void rowsLeaving(const QModelIndex &parent, int first, int last, bool comingBack);
    void rowsArriving(const std::vector<TNode *> &nodes);
    void expansionChanged(const TNode *node);
    // Opens or closes a node as the user does.
    void setNodeExpanded(TNode *node, bool expanded);
    // Makes a change of the rows in place where they stand for the list and
    // `inPlace` allows it; else they are read anew.
    void changeRows(bool inPlace, const std::function<void()> &change);
    // The node that holds the rows under an index of the list.
    TNode *holderAt(const QModelIndex &parent) const;
    // The shown rows, read again first where they changed.
    const TRowLayout &rows() const;
    int rowHeight() const;
    int indentation() const;
    // The row at a height of the viewport; -1 below the last.
    int rowAtY(int y) const;
    // Opens or closes a node whose expander lies under `position`.
    bool toggleExpanderAt(const QPoint &position);
    void paintRow(QPainter &painter, const QStyleOptionViewItem &base, int row);
    // The rows from one row to another in the view's order, as one range
    // for each run of siblings.
    QItemSelection rowsBetween(int first, int last) const;
    void showDropTarget(bool shown, TNode *target);
    // The target of a drag event, if the dragged nodes may go there.
    bool acceptedTarget(QDropEvent *event, ChannelTree **from, TNode **target);
    void letGoOfSelection();
    void takeUserSelection(const QItemSelection &selected, const QItemSelection &deselected);
    // The depth of the focused node; -1 when none is focused.
    int focusedLevel() const;
    void keepToOneLevel();

    ChannelTree *m_tree;
    bool m_rightClickSelects = false;
    bool m_mirroring = false;
    mutable TRowLayout m_rows;
    mutable bool m_rowsChanged = true;
    mutable int m_rowHeight = 0;
    // The nodes of a move under way, to arrive again at its end.
    std::vector<TNode *> m_moving;
    bool m_editable = false;
    bool m_cutPending = false;
    bool m_hasDropTarget = false;
    TNode *m_dropTarget = nullptr;
    TVisibleNodesModel *m_visible = nullptr;
    QMetaObject::Connection m_shownReset;
    TEditRunner m_editRunner;
};
