#pragma once
// How a row of a list view draws its node: the icon the tree gives it,
// ghosted (faded text and icon on the row's own background, selected or not)
// while its cut is pending, and framed when it would receive a drop. Its
// editor of a name takes no more than a list file holds of it.

#include <QStyledItemDelegate>

class ChannelTreeView;

class TNodeItemDelegate : public QStyledItemDelegate {
public:
    explicit TNodeItemDelegate(ChannelTreeView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    ChannelTreeView *m_view;
};

// The frame around what would receive a drop.
void DrawDropFrame(QPainter *painter, const QRect &rect, const QPalette &palette);
