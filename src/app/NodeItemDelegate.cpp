/*
 * Gives ChannelTreeView its row drawing and name editing. initStyleOption takes the icon from the
 * tree's icon index and fades icon and text for cut-marked nodes while a cut is pending. paint
 * adds a frame around the view's drop target, and createEditor puts a TNameLengthValidator on line
 * editors. Faded icons are made once per icon index and cached.
 */
#include "app/NodeItemDelegate.h"

#include "app/AppIcons.h"
#include "app/ChannelTreeView.h"
#include "app/NameLengthValidator.h"

#include <QHash>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr float kGhostOpacity = 0.45f;

// A node icon drawn faded, for ghosted rows.
QIcon GhostedNodeIcon(int index)
{
    // A static cache keyed by icon index, so each icon is faded only once for the program's life;
    // 16 by 16 matches the decorationSize set below.
    static QHash<int, QIcon> ghosted;
    auto found = ghosted.find(index);
    if (found == ghosted.end()) {
        const QPixmap full = NodeIcon(index).pixmap(QSize(16, 16));
        QPixmap faded(full.size());
        // Copying the device pixel ratio keeps the faded pixmap at the same logical size as the
        // full one on high-density screens.
        faded.setDevicePixelRatio(full.devicePixelRatio());
        // Starting transparent lets the row's own background show through the faded icon.
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(kGhostOpacity);
        painter.drawPixmap(0, 0, full);
        painter.end();
        found = ghosted.insert(index, QIcon(faded));
    }
    return *found;
}

} // namespace

void DrawDropFrame(QPainter *painter, const QRect &rect, const QPalette &palette)
{
    painter->save();
    painter->setPen(QPen(palette.color(QPalette::Highlight), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(1, 1, 0, 0));
    painter->restore();
}

TNodeItemDelegate::TNodeItemDelegate(ChannelTreeView *view) : QStyledItemDelegate(view), m_view(view)
{}

QWidget *TNodeItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setValidator(new TNameLengthValidator(line));
    return editor;
}

void TNodeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // A null drop target stands for the top level, which has no row to frame; checking it first
    // also stops a null from nodeAt matching it.
    if (m_view->dropTarget() && m_view->dropTarget() == m_view->nodeAt(index))
        DrawDropFrame(painter, option.rect.adjusted(0, 0, -1, -1), option.palette);
}

void TNodeItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int icon = index.data(ChannelTree::IconIndexRole).toInt();
    const TNode *node = m_view->nodeAt(index);
    const bool ghosted = m_view->isCutPending() && node && node->isCutMarked();
    option->icon = ghosted ? GhostedNodeIcon(icon) : NodeIcon(icon);
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(16, 16);
    if (ghosted) {
        // Both groups are faded so that ghosting stays when the view loses focus, and
        // HighlightedText too, so that selected rows stay ghosted.
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText}) {
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                QColor faded = option->palette.color(group, role);
                faded.setAlphaF(kGhostOpacity);
                option->palette.setColor(group, role, faded);
            }
        }
    }
}
