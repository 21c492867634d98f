/*
 * Holds an INI file's bytes beside their parse, and records each change as an edit against those
 * bytes, to be spliced in on saving. setValue updates the parse through TIniText and also notes
 * where the change lands: the key's own line, the end of a line of a section the file holds, or a
 * new section. save walks the rewrites and additions in offset order and copies the untouched
 * bytes between them verbatim. The offsets stay valid because m_bytes is set only in the
 * constructor.
 */
#include "channels/IniFile.h"

#include "channels/AtomicFile.h"
#include "channels/CodePages.h"
#include "channels/RegularFile.h"
#include "channels/SystemLocale.h"

#include <algorithm>

namespace {

QString FromSystem(QByteArrayView text)
{
    return CodePageToWide(text, SystemAnsiCodePage());
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// The first line break of the text; CR LF when it has none.
QByteArray FirstLineBreak(QByteArrayView text)
{
    // A CR followed by LF gives CR LF, any other first break gives that single byte, so a file of
    // LF lines gains LF lines.
    const qsizetype at = std::find_if(text.begin(), text.end(), IsLineBreak) - text.begin();
    if (at == text.size())
        return "\r\n";
    return text.sliced(at).startsWith("\r\n") ? "\r\n" : text.sliced(at, 1).toByteArray();
}

// Each key line is preceded by the break, so the lines go in right after the end of the line they
// follow, before that line's own break.
void AppendKeyLines(QByteArray &text, const std::vector<std::pair<QByteArray, QByteArray>> &keys,
                    const QByteArray &lineBreak)
{
    for (const auto &[key, value] : keys)
        text += lineBreak + key + '=' + value;
}

} // namespace

TIniFile::TIniFile(const QString &path) : m_path(path)
{
    // The program's own small files: a link of another user, a pipe, a
    // device or a huge file at the name is refused, not read.
    std::optional<QByteArray> bytes = ReadSmallRegularFile(path, kMaxIniFileSize, TLinkPolicy::ownLinksOnly());
    if (!bytes)
        return;
    m_bytes = std::move(*bytes);
    m_ini = TIniText::parse(m_bytes);
    // The break is looked for in the content only, after a byte order mark and before any zero
    // byte.
    m_lineBreak = FirstLineBreak(IniTextContent(m_bytes));
}

bool TIniFile::hasSection(const QString &section) const
{
    return m_ini.section(WideToAnsi(section)) != nullptr;
}

QString TIniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const TIniSection *found = m_ini.section(WideToAnsi(section));
    const std::optional<QByteArrayView> text = found ? found->find(WideToAnsi(key)) : std::nullopt;
    return text ? FromSystem(*text) : defaultValue;
}

qsizetype TIniFile::offsetOf(QByteArrayView view) const
{
    const char *start = m_bytes.constData();
    // The end of the bytes counts as inside, so an empty view at the end still maps to an offset;
    // views into any other memory give -1.
    const bool inFile = view.data() >= start && view.data() <= start + m_bytes.size();
    return inFile ? view.data() - start : -1;
}

qsizetype TIniFile::lineEnd(qsizetype offset) const
{
    while (offset < m_bytes.size() && !IsLineBreak(m_bytes[offset]) && m_bytes[offset] != '\0')
        ++offset;
    return offset;
}

void TIniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray sectionText = WideToAnsi(section);
    const QByteArray keyText = WideToAnsi(key);
    const QByteArray valueText = WideToAnsi(value);
    m_changed = true;
    const TIniSection *live = m_ini.section(sectionText);
    // The entry is looked up before the parse is updated below; its key points into the file's
    // bytes only when the file holds that line, else into a copy made when it was set before.
    const TIniEntry *entry = live ? live->last(keyText) : nullptr;
    if (entry && offsetOf(entry->key) >= 0) {
        // The key's line of the file, rewritten from the key on, so that its
        // indent and line break stay.
        const qsizetype from = offsetOf(entry->key);
        // Setting the key again replaces the rewrite at the same offset. Example: a line "  Lang =
        // de" with its key at offset 12 is replaced from 12 to the line's end by "Lang=en", and
        // the indent stays.
        m_rewritten[from] = {lineEnd(from), keyText + '=' + valueText};
    } else if (!entry || !setAddedKey(sectionText, keyText, valueText)) {
        addKey(live, sectionText, keyText, valueText);
    }
    m_ini.setValue(sectionText, keyText, valueText);
}

bool TIniFile::setAddedKey(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    const auto setIn = [&](QByteArrayView name, TKeyValues &keys) {
        // Section and key names match with ASCII case folded, as the parse matches them; the
        // latest added key of the name is the one changed.
        if (!SameIniName(name, section))
            return false;
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            if (SameIniName(it->first, key)) {
                it->second = value.toByteArray();
                return true;
            }
        }
        return false;
    };
    for (auto &[at, added] : m_added) {
        if (setIn(added.first, added.second))
            return true;
    }
    for (TNewSection &added : m_newSections) {
        if (setIn(added.name, added.keys))
            return true;
    }
    return false;
}

void TIniFile::addKey(const TIniSection *live, QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    // Keys added after the same line collect under that line's end, in the order they were set.
    if (live && offsetOf(live->name) >= 0) {
        // After the last key of the section the file holds, else after its header.
        qsizetype after = offsetOf(live->name);
        for (auto it = live->entries.rbegin(); it != live->entries.rend(); ++it) {
            if (offsetOf(it->key) >= 0) {
                after = offsetOf(it->key);
                break;
            }
        }
        auto &[name, keys] = m_added[lineEnd(after)];
        name = section.toByteArray();
        keys.emplace_back(key.toByteArray(), value.toByteArray());
        return;
    }
    for (TNewSection &added : m_newSections) {
        if (SameIniName(added.name, section)) {
            added.keys.emplace_back(key.toByteArray(), value.toByteArray());
            return;
        }
    }
    m_newSections.push_back({section.toByteArray(), {{key.toByteArray(), value.toByteArray()}}});
}

void TIniFile::save() const
{
    // The text the file's reading stops at: new sections go there.
    const QByteArrayView content = IniTextContent(m_bytes);
    // The content ends before the first zero byte; an empty content has no position to measure, so
    // its end is taken after a byte order mark if there is one, else at 0.
    const qsizetype contentEnd =
        content.isEmpty() ? (m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0) : offsetOf(content) + content.size();
    QByteArray text;
    text.reserve(m_bytes.size() + 64 * qsizetype(m_added.size() + m_newSections.size()));
    qsizetype done = 0;
    auto rewritten = m_rewritten.begin();
    auto added = m_added.begin();
    for (;;) {
        const qsizetype nextRewrite = rewritten != m_rewritten.end() ? rewritten->first : m_bytes.size() + 1;
        const qsizetype nextAdd = added != m_added.end() ? added->first : m_bytes.size() + 1;
        const qsizetype next = std::min(nextRewrite, nextAdd);
        if (next > m_bytes.size())
            break;
        text += QByteArrayView(m_bytes).sliced(done, next - done);
        // On a tie the rewrite goes first: keys added after a rewritten line sit at that line's
        // end, which is exactly where the rewrite leaves done.
        if (nextRewrite <= nextAdd) {
            text += rewritten->second.second;
            done = rewritten->second.first;
            ++rewritten;
        } else {
            AppendKeyLines(text, added->second.second, m_lineBreak);
            done = next;
            ++added;
        }
    }
    // Then the bytes up to the content's end, the new sections, and whatever follows a zero byte,
    // unchanged.
    text += QByteArrayView(m_bytes).sliced(done, contentEnd - done);
    if (!m_newSections.empty()) {
        if (!text.isEmpty() && !IsLineBreak(text.back()))
            text += m_lineBreak;
        for (const TNewSection &section : m_newSections) {
            text += '[' + section.name + ']';
            AppendKeyLines(text, section.keys, m_lineBreak);
            text += m_lineBreak + m_lineBreak;
        }
    }
    text += QByteArrayView(m_bytes).sliced(contentEnd);
    WriteFileAtomically(m_path, text, TLinkPolicy::ownLinksOnly());
}
