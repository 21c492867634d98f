#pragma once
// A tree view of one channel list. The list's nodes hold the truth of what is
// selected, focused and expanded; the view mirrors it and reports the user's
// changes back, each in proportion to what changed.

#include "tree/ChannelTree.h"

#include <QTreeView>

class ChannelTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit ChannelTreeView(ChannelTree *tree, QWidget *parent = nullptr);

    ChannelTree *tree() const { return m_tree; }

    // Whether a right click selects the row under it, as in the destination list.
    void setRightClickSelects(bool selects) { m_rightClickSelects = selects; }

    // Makes a node the focused one, without changing the selection.
    void focusNode(TNode *node);

    // Expands or collapses every root, branch and category.
    void setAllExpanded(bool expanded);

Q_SIGNALS:
    // A mouse button went down in the view.
    void mousePressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Mouse and keyboard extend a selection through here.
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;

private:
    void mirrorNode(TNode *node, bool selected);
    void mirrorSelection();
    void mirrorExpansion();
    void takeUserSelection(const QItemSelection &selected, const QItemSelection &deselected);
    void keepToOneLevel();

    ChannelTree *m_tree;
    bool m_rightClickSelects = false;
    bool m_mirroring = false;
};
