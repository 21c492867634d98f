#include "channels/IniText.h"

#include <cstring>
#include <limits>

namespace {

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

std::optional<quint64> ParseHexDigits(QByteArrayView digits, int maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return std::nullopt;
    quint64 value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value << 4 | quint64(digit);
    }
    return value;
}

// The hex digits behind a "$" or "0x" prefix, or none when there is no prefix.
std::optional<QByteArrayView> HexDigits(QByteArrayView text)
{
    if (text.startsWith('$'))
        return text.sliced(1);
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return text.sliced(2);
    return std::nullopt;
}

std::optional<qint64> ParseDecimal(QByteArrayView text, qint64 min, qint64 max)
{
    bool negative = false;
    if (text.startsWith('+') || text.startsWith('-')) {
        negative = text[0] == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, which reaches the minimum of the range.
    qint64 value = 0;
    const qint64 limit = negative ? min : -max;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        if (value < (limit + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative && value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return negative ? value : -value;
}

// A text trimmed of spaces and control characters at its start, its end or both.
QByteArrayView TrimIniStart(QByteArrayView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        ++begin;
    return text.sliced(begin);
}

QByteArrayView TrimIniEnd(QByteArrayView text)
{
    qsizetype end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return text.first(end);
}

QByteArrayView TrimIni(QByteArrayView text)
{
    return TrimIniStart(TrimIniEnd(text));
}

} // namespace

QByteArrayView IniTextContent(QByteArrayView text)
{
    if (text.isEmpty())
        return text;
    if (const void *zero = std::memchr(text.data(), 0, size_t(text.size())))
        text = text.first(static_cast<const char *>(zero) - text.data());
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text;
}

template <typename LineFunction>
static void ForEachIniLine(QByteArrayView text, LineFunction onLine)
{
    text = IniTextContent(text);
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char *lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        if (!onLine(QByteArrayView(p, lineEnd - p)))
            return;
        p = lineEnd;
        if (p < end)
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
}

std::vector<QByteArrayView> SplitIniLines(QByteArrayView text)
{
    std::vector<QByteArrayView> lines;
    ForEachIniLine(text, [&lines](QByteArrayView line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

static bool IsIniSectionLine(QByteArrayView line)
{
    line = TrimIni(line);
    return line.size() >= 2 && line.startsWith('[') && line.endsWith(']');
}

bool StartsWithIniSection(QByteArrayView text)
{
    bool section = false;
    ForEachIniLine(text, [&section](QByteArrayView line) {
        if (TrimIni(line).isEmpty())
            return true;
        section = IsIniSectionLine(line);
        return false;
    });
    return section;
}

std::optional<qint32> ParseIniInt32(QByteArrayView text)
{
    if (const auto digits = HexDigits(text)) {
        const auto value = ParseHexDigits(*digits, 8);
        return value ? std::optional<qint32>(static_cast<qint32>(static_cast<quint32>(*value))) : std::nullopt;
    }
    const auto value = ParseDecimal(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return value ? std::optional<qint32>(static_cast<qint32>(*value)) : std::nullopt;
}

std::optional<qint64> ParseIniInt64(QByteArrayView text)
{
    if (const auto digits = HexDigits(text)) {
        const auto value = ParseHexDigits(*digits, 16);
        return value ? std::optional<qint64>(static_cast<qint64>(*value)) : std::nullopt;
    }
    return ParseDecimal(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

std::optional<QByteArrayView> TIniSection::find(QByteArrayView key) const
{
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (SameName(entry->key, key))
            return entry->value;
    }
    return std::nullopt;
}

TIniText TIniText::parse(const QByteArray &text)
{
    TIniText ini;
    ini.m_text = text;
    TIniSection *current = nullptr;
    ForEachIniLine(ini.m_text, [&](QByteArrayView line) {
        line = TrimIni(line);
        if (line.isEmpty() || line.startsWith(';'))
            return true;
        if (IsIniSectionLine(line)) {
            current = &ini.addSection(TrimIni(line.sliced(1, line.size() - 2)));
            return true;
        }
        const qsizetype equals = line.indexOf('=');
        if (current == nullptr || equals < 0)
            return true;
        const QByteArrayView key = TrimIni(line.first(equals));
        if (!key.isEmpty())
            current->entries.push_back({key, TrimIni(line.sliced(equals + 1))});
        return true;
    });
    return ini;
}

// The line "name=value" is trimmed as a whole: the name at its start, the
// value at its end. Then a comment starts with ";" and a section header with
// "[" and ends with "]", before anything else; else the first "=" ends the key.
TIniNameRule::TIniNameRule(QByteArrayView name)
{
    name = TrimIniStart(name);
    if (name.startsWith(';'))
        return;
    m_bracketed = name.startsWith('[');
    const qsizetype equals = name.indexOf('=');
    if (equals < 0) {
        m_key = TrimIniEnd(name);
        return;
    }
    m_key = TrimIniEnd(name.first(equals));
    m_nameRest = TrimIniStart(name.sliced(equals + 1));
}

bool TIniNameRule::startsSection(QByteArrayView value) const
{
    return m_bracketed && TrimIniEnd(value).endsWith(']');
}

QByteArrayView TIniNameRule::entryValue(QByteArrayView value, QByteArray &joined) const
{
    if (!m_nameRest)
        return TrimIni(value);
    joined = m_nameRest->toByteArray();
    joined += '=';
    joined += TrimIniEnd(value);
    return joined;
}

size_t TIniText::TFoldedHash::operator()(QByteArrayView name) const noexcept
{
    size_t hash = 14695981039346656037u; // FNV-1a
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(FoldCase(c))) * 1099511628211u;
    return hash;
}

bool TIniText::TFoldedEqual::operator()(QByteArrayView a, QByteArrayView b) const noexcept
{
    return SameName(a, b);
}

TIniSection &TIniText::addSection(QByteArrayView name)
{
    // Sections of a file are mostly alike: start with room for as many keys as the last one.
    const size_t expectedKeys = m_sections.empty() ? 0 : m_sections.back().entries.size();
    const auto [found, added] = m_index.try_emplace(name, m_sections.size());
    if (!added) {
        m_sections[found->second].replaced = true;
        m_index.erase(found);
        m_index.emplace(name, m_sections.size());
    }
    m_sections.push_back(TIniSection{name, {}, false});
    m_sections.back().entries.reserve(expectedKeys);
    return m_sections.back();
}

const TIniSection *TIniText::section(QByteArrayView name) const
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : &m_sections[found->second];
}

TIniSection *TIniText::liveSection(QByteArrayView name)
{
    return const_cast<TIniSection *>(section(name));
}

std::vector<const TIniSection *> TIniText::sections() const
{
    std::vector<const TIniSection *> live;
    for (const TIniSection &section : m_sections) {
        if (!section.replaced)
            live.push_back(&section);
    }
    return live;
}

QByteArray TIniText::value(QByteArrayView sectionName, QByteArrayView key, QByteArrayView defaultValue) const
{
    const TIniSection *found = section(sectionName);
    const auto value = found ? found->find(key) : std::nullopt;
    return (value ? *value : defaultValue).toByteArray();
}

qint32 TIniText::intValue(QByteArrayView sectionName, QByteArrayView key, qint32 defaultValue) const
{
    const TIniSection *found = section(sectionName);
    const auto value = found ? found->find(key) : std::nullopt;
    return value ? ParseIniInt32(*value).value_or(defaultValue) : defaultValue;
}

QByteArrayView TIniText::own(QByteArrayView bytes)
{
    return m_owned.emplace_back(bytes.toByteArray());
}

void TIniText::setValue(QByteArrayView sectionName, QByteArrayView key, QByteArrayView value)
{
    TIniSection *target = liveSection(sectionName);
    if (target == nullptr)
        target = &addSection(own(sectionName));
    for (auto entry = target->entries.rbegin(); entry != target->entries.rend(); ++entry) {
        if (SameName(entry->key, key)) {
            entry->value = own(value);
            return;
        }
    }
    target->entries.push_back({own(key), own(value)});
}

QByteArray TIniText::toText() const
{
    QByteArray text;
    for (const TIniSection *section : sections()) {
        text += '[' + section->name.toByteArray() + "]\r\n";
        for (size_t i = 0; i < section->entries.size(); ++i) {
            const TIniEntry &entry = section->entries[i];
            // A key repeated in the file is written once, with the value that counts.
            bool later = false;
            for (size_t j = i + 1; j < section->entries.size() && !later; ++j)
                later = SameName(section->entries[j].key, entry.key);
            if (!later)
                text += entry.key.toByteArray() + '=' + entry.value.toByteArray() + "\r\n";
        }
        text += "\r\n";
    }
    return text;
}
