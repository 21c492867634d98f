#pragma once
// INI text as the program reads and writes it: channel files, language files
// and the settings file.
//
// Reading: lines end with CR LF, LF or CR; a zero byte ends the text; lines
// are trimmed of spaces and control characters; ";" starts a comment; names
// compare without regard to letter case; of several sections of one name only
// the last counts, and of several keys of one name in a section the last.
// Writing: section by section, "key=value" lines, CR LF, an empty line after
// each section; sections and keys keep their order, new ones are appended.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <deque>
#include <limits>
#include <optional>
#include <vector>

struct TIniEntry {
    QByteArrayView key;
    QByteArrayView value;
};

struct TIniSection {
    QByteArrayView name;
    std::vector<TIniEntry> entries; // in file order, repeated keys included

    // The last entry of that key, the one that counts, or null.
    const TIniEntry *last(QByteArrayView key) const;
    // The value of that entry, or none.
    std::optional<QByteArrayView> find(QByteArrayView key) const;
};

// Whether two section or key names are one: A to Z in either case.
bool SameIniName(QByteArrayView a, QByteArrayView b);

// A text trimmed of spaces and control characters at both ends, as names and
// values are read.
QByteArrayView TrimIni(QByteArrayView text);

class TIniText {
public:
    TIniText() = default;
    // Parses the text. The object shares the bytes (raw data from
    // QByteArray::fromRawData must outlive it).
    static TIniText parse(const QByteArray &text);

    // The section that counts for a name, or null.
    const TIniSection *section(QByteArrayView name) const;
    // Sections in file order, each name once.
    std::vector<const TIniSection *> sections() const;

    QByteArray value(QByteArrayView section, QByteArrayView key, QByteArrayView defaultValue = {}) const;
    qint32 intValue(QByteArrayView section, QByteArrayView key, qint32 defaultValue) const;

    // Sets a value; a new key or section is appended.
    void setValue(QByteArrayView section, QByteArrayView key, QByteArrayView value);

    QByteArray toText() const;

private:
    TIniSection *liveSection(QByteArrayView name);
    TIniSection &addSection(QByteArrayView name);
    QByteArrayView own(QByteArrayView bytes);

    // A name that compares without regard to ASCII letter case.
    struct TFoldedName {
        QByteArrayView name;
        bool equals(TFoldedName other) const noexcept;
        size_t hash(size_t seed) const noexcept;
        friend bool operator==(TFoldedName a, TFoldedName b) noexcept { return a.equals(b); }
        friend size_t qHash(TFoldedName key, size_t seed) noexcept { return key.hash(seed); }
    };

    QByteArray m_text;              // the parsed bytes the views point into
    std::deque<QByteArray> m_owned; // bytes set later; a deque keeps them in place
    std::vector<TIniSection> m_sections;
    // Name -> the section that counts.
    QHash<TFoldedName, size_t> m_index;
};

// The lines "name=value" of one name, whose values come one by one, as a
// column of a tab-separated file gives them: what the reading above makes of
// each, worked out once for the name. The name's first "=" ends the key; the
// rest of the name goes in front of the value. The rule keeps views into the
// name.
class TIniNameRule {
public:
    // A reader that looks at no more than `restLength` bytes of a value, and
    // reads no number from a value holding "=", needs no more of a name's
    // rest: a long one is then not copied whole for every value.
    explicit TIniNameRule(QByteArrayView name, qsizetype restLength = std::numeric_limits<qsizetype>::max());

    // The key of the entries; empty when the lines give none (a comment, no key).
    QByteArrayView key() const { return m_key; }
    // Whether the line with this value is a section header instead, "[name=value]".
    bool startsSection(QByteArrayView value) const { return m_bracketed && closesSection(value); }
    // The entry's value: the value trimmed, joined to the rest of a name
    // that holds "=". `joined` keeps the bytes of a joined value.
    QByteArrayView entryValue(QByteArrayView value, QByteArray &joined) const;

    // Whether the name starts with "[", so that a value may make the line a
    // section header, and whether it holds "=", so that values are joined.
    // Names of neither kind need no rule of their own: the two functions
    // below read their values.
    bool bracketed() const { return m_bracketed; }
    bool joins() const { return m_nameRest.has_value(); }
    // Whether a value makes the line of a name that starts with "[" a section header.
    static bool closesSection(QByteArrayView value);
    // The entry's value for a name without "=".
    static QByteArrayView plainValue(QByteArrayView value);

private:
    QByteArrayView m_key;
    std::optional<QByteArrayView> m_nameRest; // after the name's first "="
    bool m_bracketed = false;                 // the name starts with "["
};

// Numbers of INI values: decimal with an optional sign, or "$" / "0x" and up
// to 8 hex digits whose 32 bits are taken as they are. None when malformed.
std::optional<qint32> ParseIniInt32(QByteArrayView text);
// The same for the one 64-bit value, with up to 16 hex digits.
std::optional<qint64> ParseIniInt64(QByteArrayView text);

// The part of a text that is read: up to a zero byte, without a UTF-8
// byte-order mark at the start. Empty when the text has no line.
QByteArrayView IniTextContent(QByteArrayView text);

// Whether the first line that is not empty is a section header.
bool StartsWithIniSection(QByteArrayView text);

// The lines of a text one at a time, split at CR LF, LF or CR; a zero byte
// ends the text and a UTF-8 byte-order mark at the start is no part of it.
// The views point into the text. A line break at the very end makes no empty
// last line.
class TIniLineReader {
public:
    explicit TIniLineReader(QByteArrayView text) : m_text(IniTextContent(text)) {}
    // The next line, or none after the last.
    std::optional<QByteArrayView> next();
    // Where the next line starts: seek() comes back to it.
    qsizetype offset() const { return m_offset; }
    void seek(qsizetype offset) { m_offset = offset; }

private:
    QByteArrayView m_text;
    qsizetype m_offset = 0;
};

// The name of the section a line starts, or none when it starts none.
std::optional<QByteArrayView> IniSectionName(QByteArrayView line);

// What one line gives by the reading rules: a section header, a key line
// (also one before any section), or nothing.
struct TIniLine {
    enum Kind { Nothing, Section, Entry };
    Kind kind = Nothing;
    QByteArrayView name;  // of a section, or the key of an entry
    QByteArrayView value; // of an entry
};
TIniLine ReadIniLine(QByteArrayView line);
