#include "tree/SearchFilter.h"

#include "channels/CodePages.h"

#include <array>
#include <vector>

namespace {

void LowerAsciiLetters(char *text, qsizetype size)
{
    for (char *c = text; c != text + size; ++c) {
        if (*c >= 'A' && *c <= 'Z')
            *c = char(*c + ('a' - 'A'));
    }
}

// Hides every root, branch and category below `holder`; returns how many.
// Only channels lie below a channel, so the walk leaves them out.
int HideContainers(ChannelTree &tree, const TNode *holder)
{
    int hidden = 0;
    for (int i = 0; i < holder->childCount(); ++i) {
        TNode *child = holder->child(i);
        if (IsContainerKind(child->kind)) {
            tree.setVisible(child, false);
            hidden += 1 + HideContainers(tree, child);
        }
    }
    return hidden;
}

// Whether a channel's name, as the filter reads it, holds the key.
class TNameMatcher {
public:
    explicit TNameMatcher(const QByteArray &key) : m_key(key), m_searcher(m_key.begin(), m_key.end()) {}

    bool matches(const QString &name)
    {
        qsizetype size = WideToAnsiPrefix(name, m_buffer.data(), qsizetype(m_buffer.size()));
        const char *text = m_buffer.data();
        if (size == qsizetype(m_buffer.size())) { // a name longer than the buffer: convert it whole
            m_long = WideToAnsi(name);
            text = m_long.data();
            size = m_long.size();
        }
        LowerAsciiLetters(const_cast<char *>(text), size);
        return std::search(text, text + size, m_searcher) != text + size;
    }

private:
    QByteArray m_key; // the searcher points into it
    std::boyer_moore_horspool_searcher<QByteArray::const_iterator> m_searcher;
    std::array<char, 512> m_buffer;
    QByteArray m_long;
};

// Takes the nodes that are not shown out of the selection and the focus.
void LeaveHiddenOutOfSelection(ChannelTree &tree)
{
    TSelectionChange change(tree);
    for (TNode *node : tree.selectedNodes()) {
        if (!node->isShown())
            tree.setSelected(node, false);
    }
    if (tree.focusedNode() && !tree.focusedNode()->isShown())
        tree.setFocusedNode(nullptr);
}

} // namespace

QByteArray SearchKey(const QString &boxText)
{
    QByteArray key = WideToAnsi(boxText);
    LowerAsciiLetters(key.data(), key.size());
    return key;
}

int ApplySearch(ChannelTree &tree, const QByteArray &key)
{
    // Roots, branches and categories show when something below them shows:
    // hidden first, each visible channel shows the nodes above it.
    int hidden = HideContainers(tree, tree.invisibleRoot());
    TNameMatcher matcher(key);
    // Every channel, also one that lies below another channel; audio tracks
    // keep their state.
    for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        if (!IsChannelKind(node->kind))
            continue;
        const bool visible = key.isEmpty() || matcher.matches(node->data.Name);
        tree.setVisible(node, visible);
        if (!visible) {
            ++hidden;
            continue;
        }
        for (TNode *up = node->parent(); up && !up->isVisible(); up = up->parent()) {
            tree.setVisible(up, true);
            --hidden;
        }
    }
    LeaveHiddenOutOfSelection(tree);
    return hidden;
}
