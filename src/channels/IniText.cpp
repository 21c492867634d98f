/*
 * Splits 8-bit INI text into lines, and lines into section headers, entries and lines to ignore,
 * and builds from them a case-insensitive index of sections whose names and values are views into
 * the text held. The same line reading serves the full parse, the header check and TIniFile. Names
 * compare with ASCII letters folded, and of repeated sections or keys the last counts. Values set
 * later are copied into the text's own storage. Integers parse as decimal or as hex behind "$" or
 * "0x".
 */
#include "channels/IniText.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Every byte up to space, control characters included, is blank; bytes from 0x80 are text, as the
// char is compared unsigned.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

std::optional<quint64> ParseHexDigits(QByteArrayView digits, int maxDigits)
{
    // At most maxDigits digits, so 16 fit 64 bits exactly and the value cannot overflow. Example:
    // "1f" gives 31.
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
    // Example: "$ff" and "0XFF" both give the digits "ff"; a prefix with nothing behind it fails
    // in ParseHexDigits.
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
    // A sign alone, or an empty text, is no number.
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, which reaches the minimum of the range.
    qint64 value = 0;
    // For qint32 the limit is -2147483647 without a minus and -2147483648 with one, so both ends
    // of the range are reached.
    const qint64 limit = negative ? min : -max;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Rejects a digit that would take value past the limit; division rounds toward zero, which
        // keeps the bound exact. Example without a sign: at -214748364 a 7 passes and gives
        // -2147483647, while an 8 fails against -214748363.
        if (value < (limit + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative && value == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return negative ? value : -value;
}

// A text trimmed of spaces and control characters at its start or its end.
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

// The name of the section a trimmed line starts.
std::optional<QByteArrayView> SectionNameOfTrimmed(QByteArrayView line)
{
    // Brackets must open and close the trimmed line: "[]" gives an empty name, and "[a] ; note" is
    // no header.
    if (line.size() < 2 || !line.startsWith('[') || !line.endsWith(']'))
        return std::nullopt;
    return TrimIni(line.sliced(1, line.size() - 2));
}

} // namespace

QByteArrayView TrimIni(QByteArrayView text)
{
    return TrimIniStart(TrimIniEnd(text));
}

// The view returned still points into the text given.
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

std::optional<QByteArrayView> TIniLineReader::next()
{
    // Text that ends in a break yields no empty last line.
    if (m_offset >= m_text.size())
        return std::nullopt;
    const char *const begin = m_text.data() + m_offset;
    const char *const end = m_text.data() + m_text.size();
    const char *lineEnd = begin;
    while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
        ++lineEnd;
    const char *next = lineEnd;
    if (next < end)
        next += (*next == '\r' && next + 1 < end && next[1] == '\n') ? 2 : 1;
    m_offset = next - m_text.data();
    return QByteArrayView(begin, lineEnd - begin);
}

std::optional<QByteArrayView> IniSectionName(QByteArrayView line)
{
    return SectionNameOfTrimmed(TrimIni(line));
}

TIniLine ReadIniLine(QByteArrayView line)
{
    line = TrimIni(line);
    // A header is recognised before a comment or an entry, so "[a=b]" is a section named "a=b".
    if (const auto section = SectionNameOfTrimmed(line))
        return {TIniLine::Section, *section, {}};
    if (line.isEmpty() || line.startsWith(';'))
        return {};
    // The first "=" splits and later ones stay in the value. Example: " a = b=c " gives key "a"
    // and value "b=c". A line without "=" or with an empty key is ignored.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return {};
    const QByteArrayView key = TrimIni(line.first(equals));
    if (key.isEmpty())
        return {};
    return {TIniLine::Entry, key, TrimIni(line.sliced(equals + 1))};
}

bool StartsWithIniSection(QByteArrayView text)
{
    TIniLineReader reader(text);
    while (const auto line = reader.next()) {
        // Only the first non-blank line decides; a comment there means no.
        if (!TrimIni(*line).isEmpty())
            return ReadIniLine(*line).kind == TIniLine::Section;
    }
    return false;
}

std::optional<qint32> ParseIniInt32(QByteArrayView text)
{
    if (const auto digits = HexDigits(text)) {
        // Up to eight hex digits, taken as the bits of a 32-bit number: "$FFFFFFFF" gives -1.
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

bool SameIniName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

const TIniEntry *TIniSection::last(QByteArrayView key) const
{
    // Searched from the end, since the last key of a name counts.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (SameIniName(entry->key, key))
            return &*entry;
    }
    return nullptr;
}

std::optional<QByteArrayView> TIniSection::find(QByteArrayView key) const
{
    const TIniEntry *entry = last(key);
    return entry ? std::optional<QByteArrayView>(entry->value) : std::nullopt;
}

TIniText TIniText::parse(const QByteArray &text)
{
    TIniText ini;
    ini.m_text = text;
    // A first pass finds the section that counts for each name, the last,
    // and counts the keys of every section; the second keeps only the
    // sections that count, each made once at its size. A file of many
    // sections of a few names, or of many keys, takes no more than it holds.
    std::vector<quint32> keyCounts; // of each section header in file order
    TIniLineReader reader(ini.m_text);
    while (const auto line = reader.next()) {
        const TIniLine read = ReadIniLine(*line);
        if (read.kind == TIniLine::Section) {
            // insert replaces an earlier header of the same name, so each name ends holding the
            // header number of its last header.
            ini.m_index.insert(TFoldedName{read.name}, keyCounts.size());
            keyCounts.push_back(0);
        } else if (read.kind == TIniLine::Entry && !keyCounts.empty()) {
            ++keyCounts.back();
        }
    }
    ini.m_sections.reserve(size_t(ini.m_index.size()));
    // Where a section counts, its index now names its place among the
    // sections kept instead of among the headers: no header of its name follows.
    size_t header = 0;
    TIniSection *current = nullptr;
    reader.seek(0);
    while (const auto line = reader.next()) {
        const TIniLine read = ReadIniLine(*line);
        if (read.kind == TIniLine::Section) {
            size_t &counting = ini.m_index[TFoldedName{read.name}];
            current = nullptr;
            // Only the last header of a name matches its stored number; an earlier one leaves
            // current null, so its entries are skipped. Example: headers A, B, a store 2 for "a"
            // and 1 for "B"; the pass keeps B, then a, as sections 0 and 1.
            if (counting == header) {
                counting = ini.m_sections.size();
                current = &ini.m_sections.emplace_back(TIniSection{read.name, {}});
                current->entries.reserve(keyCounts[header]);
            }
            ++header;
        } else if (read.kind == TIniLine::Entry && current) {
            current->entries.push_back({read.name, read.value});
        }
    }
    return ini;
}

// The line "name=value" is trimmed as a whole: the name at its start, the
// value at its end. Then a comment starts with ";" and a section header with
// "[" and ends with "]", before anything else; else the first "=" ends the key.
TIniNameRule::TIniNameRule(QByteArrayView name, qsizetype restLength)
{
    // A text starting with ";" returns before any member is set.
    name = TrimIniStart(name);
    if (name.startsWith(';'))
        return;
    m_bracketed = name.startsWith('[');
    const qsizetype equals = name.indexOf('=');
    // Without "=", the key is the whole trimmed text and no rest is kept; with one, the key ends
    // at the first "=", and what follows, trimmed at its start and cut to restLength bytes, is the
    // rest. Example: " ab = cd" with restLength 1 gives key "ab" and rest "c".
    if (equals < 0) {
        m_key = TrimIniEnd(name);
        return;
    }
    m_key = TrimIniEnd(name.first(equals));
    const QByteArrayView rest = TrimIniStart(name.sliced(equals + 1));
    m_nameRest = rest.first(std::min(rest.size(), restLength));
}

bool TIniNameRule::closesSection(QByteArrayView value)
{
    // Only the end is trimmed: a "]" as the last non-blank byte closes.
    return TrimIniEnd(value).endsWith(']');
}

QByteArrayView TIniNameRule::plainValue(QByteArrayView value)
{
    return TrimIni(value);
}

QByteArrayView TIniNameRule::entryValue(QByteArrayView value, QByteArray &joined) const
{
    // Without a rest the value is trimmed at both ends; with one, the rest, "=" and the value
    // trimmed at its end are joined, and the view returned points into joined, which must outlive
    // it. Example: rest "c" and value " d " give "c= d".
    if (!m_nameRest)
        return plainValue(value);
    joined = m_nameRest->toByteArray();
    joined += '=';
    joined += TrimIniEnd(value);
    return joined;
}

size_t TIniText::TFoldedName::hash(size_t seed) const noexcept
{
    // Qt's seeded hash of the folded name, a piece at a time: names from a
    // file cannot be chosen to collide.
    char folded[64];
    size_t hash = seed;
    // Folding 64 bytes at a time into the stack buffer serves names of any length; each piece's
    // hash seeds the next, and names equal once folded hash alike, as equals needs.
    for (qsizetype start = 0; start < name.size(); start += qsizetype(sizeof folded)) {
        const QByteArrayView piece = name.sliced(start, std::min(name.size() - start, qsizetype(sizeof folded)));
        std::transform(piece.begin(), piece.end(), folded, FoldCase);
        hash = qHashBits(folded, size_t(piece.size()), hash);
    }
    return hash;
}

bool TIniText::TFoldedName::equals(TFoldedName other) const noexcept
{
    return SameIniName(name, other.name);
}

TIniSection &TIniText::addSection(QByteArrayView name)
{
    m_index.insert(TFoldedName{name}, m_sections.size());
    return m_sections.emplace_back(TIniSection{name, {}});
}

const TIniSection *TIniText::section(QByteArrayView name) const
{
    const auto found = m_index.constFind(TFoldedName{name});
    return found == m_index.cend() ? nullptr : &m_sections[*found];
}

TIniSection *TIniText::liveSection(QByteArrayView name)
{
    return const_cast<TIniSection *>(section(name));
}

std::vector<const TIniSection *> TIniText::sections() const
{
    std::vector<const TIniSection *> kept;
    kept.reserve(m_sections.size());
    for (const TIniSection &section : m_sections)
        kept.push_back(&section);
    return kept;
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
    // A value that does not parse as a number gives the default, as a missing one does.
    return value ? ParseIniInt32(*value).value_or(defaultValue) : defaultValue;
}

QByteArrayView TIniText::own(QByteArrayView bytes)
{
    // The view points into the copy toByteArray made and m_owned keeps, not into the caller's
    // bytes.
    return m_owned.emplace_back(bytes.toByteArray());
}

void TIniText::setValue(QByteArrayView sectionName, QByteArrayView key, QByteArrayView value)
{
    // An unknown section is made with an owned copy of its name; the last key of the name gets the
    // new value, and a new key goes to the section's end.
    TIniSection *target = liveSection(sectionName);
    if (target == nullptr)
        target = &addSection(own(sectionName));
    for (auto entry = target->entries.rbegin(); entry != target->entries.rend(); ++entry) {
        if (SameIniName(entry->key, key)) {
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
        // Every line ends in CR LF whatever the file used, and each section ends with an empty
        // line.
        text += '[' + section->name.toByteArray() + "]\r\n";
        // A key repeated in the file is written once, where its last line
        // stood, with the value that counts.
        const std::vector<TIniEntry> &entries = section->entries;
        std::vector<bool> counts(entries.size());
        QSet<TFoldedName> later;
        // Walking from the end, a key counts when it is the first of its folded name seen.
        // Example: keys a, b, A give false, true, true, so b and then A are written.
        for (size_t i = entries.size(); i-- > 0;) {
            const qsizetype before = later.size();
            later.insert(TFoldedName{entries[i].key});
            counts[i] = later.size() > before;
        }
        for (size_t i = 0; i < entries.size(); ++i) {
            if (counts[i])
                text += entries[i].key.toByteArray() + '=' + entries[i].value.toByteArray() + "\r\n";
        }
        text += "\r\n";
    }
    return text;
}
