#include "tree/SortList.h"

#include "channels/CodePages.h"
#include "channels/SystemLocale.h"
#include "tree/ChannelTree.h"

#include <QLocale>

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Null when ICU cannot open even the root collation: the names then tie.
UCollator *OpenCollator()
{
    // The locale as Qt reads it for collation (LC_ALL, LC_COLLATE, LANG). ICU's
    // own default turns the C locale into en_US_POSIX, whose capitals all come
    // before "a" however strength is set.
    const QByteArray tag = QLocale::system().collation().bcp47Name().toLatin1();
    char id[ULOC_FULLNAME_CAPACITY + 1] = {};
    UErrorCode error = U_ZERO_ERROR;
    uloc_forLanguageTag(tag.constData(), id, ULOC_FULLNAME_CAPACITY, nullptr, &error);
    if (U_FAILURE(error))
        id[0] = '\0'; // the root collation
    error = U_ZERO_ERROR;
    UCollator *collator = ucol_open(id, &error);
    if (U_FAILURE(error))
        return nullptr;
    ucol_setStrength(collator, UCOL_SECONDARY); // case does not count, accents do
    return collator;
}

// Whether the system code page keeps every ASCII character as it is, so that
// a name of ASCII characters alone need not go through it.
bool CodePageKeepsAscii()
{
    QString ascii;
    for (char16_t c = 1; c < 0x80; ++c)
        ascii += QChar(c);
    return CodePageToWide(WideToAnsi(ascii), SystemAnsiCodePage()) == ascii;
}

bool IsAscii(const QString &text)
{
    return std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; });
}

QByteArray CollationKey(const UCollator *collator, const QString &name, bool keepsAscii)
{
    // What the code page lacks compares as what it became.
    const QString kept = keepsAscii && IsAscii(name) ? name : CodePageToWide(WideToAnsi(name), SystemAnsiCodePage());
    const auto *text = reinterpret_cast<const UChar *>(kept.constData());
    const auto length = static_cast<int32_t>(kept.size());
    uint8_t buffer[128];
    const int32_t size = ucol_getSortKey(collator, text, length, buffer, int32_t(sizeof buffer));
    if (size <= int32_t(sizeof buffer))
        return QByteArray(reinterpret_cast<const char *>(buffer), size);
    QByteArray key(size, Qt::Uninitialized);
    ucol_getSortKey(collator, text, length, reinterpret_cast<uint8_t *>(key.data()), size);
    return key;
}

struct TSortItem {
    TNode *node = nullptr;
    TNodeSortKey key;
};

// A bottom-up merge sort that only ever asks whether an item of the right run
// goes before one of the left run, and otherwise takes the left one. That
// keeps it stable and well-defined for a comparison that is no strict weak
// ordering, as ours is not across kinds: a category ties with a node of any
// other kind, which a channel is ordered against by key. std::stable_sort
// would be undefined behaviour with it. Children of mixed kinds thus come out
// as the merges meet them: a category never passes a node of another kind,
// a channel passes any node with a greater key.
template <typename TBefore>
void MergeSort(std::vector<TSortItem> &items, TBefore before)
{
    const size_t count = items.size();
    std::vector<TSortItem> merged(count);
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t left = 0; left < count; left += 2 * width) {
            const size_t middle = std::min(left + width, count);
            const size_t end = std::min(left + 2 * width, count);
            size_t i = left;
            size_t j = middle;
            size_t out = left;
            while (i < middle && j < end)
                merged[out++] = std::move(before(items[j], items[i]) ? items[j++] : items[i++]);
            while (i < middle)
                merged[out++] = std::move(items[i++]);
            while (j < end)
                merged[out++] = std::move(items[j++]);
        }
        items.swap(merged);
    }
}

} // namespace

void TNodeSortKeys::TCloseCollator::operator()(UCollator *collator) const
{
    ucol_close(collator);
}

TNodeSortKeys::TNodeSortKeys(bool byName)
    : m_collator(byName ? OpenCollator() : nullptr), m_keepsAscii(byName && CodePageKeepsAscii())
{}

TNodeSortKey TNodeSortKeys::of(const TNode &node, bool withName) const
{
    TNodeSortKey key{node.kind, node.data.CreationIndex, {}};
    if (m_collator && withName)
        key.nameKey = CollationKey(m_collator.get(), node.data.Name, m_keepsAscii);
    return key;
}

int tvChannelsCompareNodes(const TNodeSortKey &a, const TNodeSortKey &b, bool byName)
{
    const bool ordered = IsChannelKind(a.kind) || (IsCategoryKind(a.kind) && b.kind == a.kind);
    if (!ordered)
        return 0;
    if (byName)
        return a.nameKey.compare(b.nameKey);
    // A signed 32-bit difference: indexes more than 2^31 apart wrap around.
    return static_cast<qint32>(a.creationIndex - b.creationIndex);
}

void SortList(ChannelTree &tree, bool byName)
{
    const TNodeSortKeys keys(byName);
    std::vector<TSortItem> items;
    tree.reorderChildren([&](std::vector<TNode *> &children) {
        // Without a channel among them only categories compare by name: the
        // names of the others, such as a channel's audio tracks, go unread.
        const bool channels = std::ranges::any_of(children, [](const TNode *n) { return IsChannelKind(n->kind); });
        items.clear();
        for (TNode *child : children)
            items.push_back({child, keys.of(*child, channels || IsCategoryKind(child->kind))});
        MergeSort(items, [byName](const TSortItem &a, const TSortItem &b) {
            return tvChannelsCompareNodes(a.key, b.key, byName) < 0;
        });
        std::ranges::transform(items, children.begin(), &TSortItem::node);
    });
}
