#include "tree/SearchFilter.h"

#include "channels/CodePages.h"

#include <array>
#include <functional>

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
    for (TNode *node = tree.firstTopLevel(); node;) {
        if (!IsChannelKind(node->kind)) {
            node = node->nextInTreeOrder();
            continue;
        }
        const bool visible = key.isEmpty() || matcher.matches(node->data.Name);
        tree.setVisible(node, visible);
        hidden += visible ? 0 : 1;
        node = node->nextAfterSubtree(); // its audio tracks stay as they are
    }
    // Each pass goes parents first, so three carry the result from the
    // categories up to the roots.
    int hiddenContainers = 0;
    for (int pass = 0; pass < 3; ++pass) {
        hiddenContainers = 0;
        for (TNode *node = tree.firstContainer(); node; node = node->nextContainer()) {
            const bool visible = HasVisibleChild(node);
            tree.setVisible(node, visible);
            hiddenContainers += visible ? 0 : 1;
        }
    }
    return hidden + hiddenContainers;
}
