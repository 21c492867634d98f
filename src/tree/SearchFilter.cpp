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

bool HasVisibleChild(const TNode *node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->isVisible())
            return true;
    }
    return false;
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
    int hidden = 0;
    TNameMatcher matcher(key);
    // Every channel, also one that lies below another channel; audio tracks
    // keep their state.
    for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        if (!IsChannelKind(node->kind))
            continue;
        const bool visible = key.isEmpty() || matcher.matches(node->data.Name);
        tree.setVisible(node, visible);
        hidden += visible ? 0 : 1;
        // A channel that holds a match shows, so that the match can.
        for (TNode *up = node->parent(); visible && up && IsChannelKind(up->kind) && !up->isVisible();
             up = up->parent()) {
            tree.setVisible(up, true);
            --hidden;
        }
    }
    // Roots, branches and categories children first, so that each sees what
    // its children became, however deep they are nested.
    std::vector<TNode *> containers;
    for (TNode *node = tree.firstContainer(); node; node = node->nextContainer())
        containers.push_back(node);
    for (auto it = containers.rbegin(); it != containers.rend(); ++it) {
        const bool visible = HasVisibleChild(*it);
        tree.setVisible(*it, visible);
        hidden += visible ? 0 : 1;
    }
    LeaveHiddenOutOfSelection(tree);
    return hidden;
}
