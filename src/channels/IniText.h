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

#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

struct TIniEntry {
    QByteArrayView key;
    QByteArrayView value;
};

struct TIniSection {
    QByteArrayView name;
    std::vector<TIniEntry> entries; // in file order, repeated keys included
    bool replaced = false;          // a later section of the same name counts instead

    // The value of the last key of that name, or none.
    std::optional<QByteArrayView> find(QByteArrayView key) const;
};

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

    QByteArray m_text;              // the parsed bytes the views point into
    std::deque<QByteArray> m_owned; // bytes set later; a deque keeps them in place
    std::vector<TIniSection> m_sections;
    // Names compare without regard to ASCII letter case.
    struct TFoldedHash {
        size_t operator()(QByteArrayView name) const noexcept;
    };
    struct TFoldedEqual {
        bool operator()(QByteArrayView a, QByteArrayView b) const noexcept;
    };
    // Name -> the section that counts; the names point into the sections.
    std::unordered_map<QByteArrayView, size_t, TFoldedHash, TFoldedEqual> m_index;
};

// The lines "name=value" of one name, whose values come one by one, as a
// column of a tab-separated file gives them: what the reading above makes of
// each, worked out once for the name. The name's first "=" ends the key; the
// rest of the name goes in front of the value. The rule keeps views into the
// name.
class TIniNameRule {
public:
    explicit TIniNameRule(QByteArrayView name);

    // The key of the entries; empty when the lines give none (a comment, no key).
    QByteArrayView key() const { return m_key; }
    // Whether the line with this value is a section header instead, "[name=value]".
    bool startsSection(QByteArrayView value) const;
    // The entry's value: the value trimmed, joined to the rest of a name
    // that holds "=". `joined` keeps the bytes of a joined value.
    QByteArrayView entryValue(QByteArrayView value, QByteArray &joined) const;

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

// Splits text into lines at CR LF, LF or CR; a zero byte ends the text and a
// UTF-8 byte-order mark at the start is no part of it. The views point into
// the text. A line break at the very end makes no empty last line.
std::vector<QByteArrayView> SplitIniLines(QByteArrayView text);
