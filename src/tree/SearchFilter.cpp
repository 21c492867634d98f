#include "tree/SearchFilter.h"

#include "channels/CodePages.h"

namespace {

void LowerAsciiLetters(QByteArray &text)
{
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
}

bool IsContainer(TNodeKind kind)
{
    return kind == nkRoot || IsBranchKind(kind) || IsCategoryKind(kind);
}

bool HasVisibleChild(const TNode *node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->isVisible())
            return true;
    }
    return false;
}

} // namespace

QByteArray SearchKey(const QString &boxText)
{
    QByteArray key = WideToAnsi(boxText);
    LowerAsciiLetters(key);
    return key;
}

int ApplySearch(ChannelTree &tree, const QByteArray &key)
{
    for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        if (!IsChannelKind(node->kind))
            continue;
        bool visible = key.isEmpty();
        if (!visible) {
            QByteArray name = WideToAnsi(node->data.Name);
            LowerAsciiLetters(name);
            visible = name.contains(key);
        }
        tree.setVisible(node, visible);
    }
    // Each pass goes parents first, so three carry the result from the
    // categories up to the roots.
    for (int pass = 0; pass < 3; ++pass) {
        for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
            if (IsContainer(node->kind))
                tree.setVisible(node, HasVisibleChild(node));
        }
    }
    int hidden = 0;
    for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder())
        hidden += node->isVisible() ? 0 : 1;
    return hidden;
}
