#pragma once
// An INI file of the program (a language file, the settings file) read into
// memory, changed there and written back. Its 8-bit texts are in the system
// code page. Writing keeps every line of the file as it was, comments and
// repeated keys included, and changes only what was set: a key that counts is
// rewritten where it stands, a new key goes after the last key of its
// section, a new section at the end.

#include "channels/IniText.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <utility>
#include <vector>

class TIniFile {
public:
    // Larger settings or language files are refused rather than read.
    static constexpr qint64 kMaxIniFileSize = 16 * 1024 * 1024;

    // Reads the file; a file that does not exist gives an empty INI. Throws
    // TFileError when the file exists but cannot be read, and when it is not
    // a regular file of this user's (see ReadSmallRegularFile).
    explicit TIniFile(const QString &path);

    const QString &path() const { return m_path; }
    bool hasSection(const QString &section) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;
    // Sets a value; a new key or section is appended.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Whether a value was set since the file was read.
    bool isChanged() const { return m_changed; }
    // Writes the file with the values set, in one write; a link of another
    // user at the name is refused. Throws TFileError.
    void save() const;

private:
    using TKeyValues = std::vector<std::pair<QByteArray, QByteArray>>;
    struct TNewSection {
        QByteArray name;
        TKeyValues keys;
    };
    // The offset of a view into the bytes read, or -1 for bytes set later.
    qsizetype offsetOf(QByteArrayView view) const;
    // Where the line holding `offset` ends, before its line break.
    qsizetype lineEnd(qsizetype offset) const;
    // Sets a key added since the file was read; false when there is none.
    bool setAddedKey(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void addKey(const TIniSection *live, QByteArrayView section, QByteArrayView key, QByteArrayView value);

    QString m_path;
    QByteArray m_bytes;              // as read; the parsed INI's views point into them
    QByteArray m_lineBreak = "\r\n"; // the file's own, for the lines it gains
    TIniText m_ini;
    bool m_changed = false;
    // Lines of the file rewritten: from the key's start to the line's end.
    std::map<qsizetype, std::pair<qsizetype, QByteArray>> m_rewritten;
    // Keys added after a line of the file, by where that line ends.
    std::map<qsizetype, std::pair<QByteArray, TKeyValues>> m_added;
    std::vector<TNewSection> m_newSections; // in the order they were made
};
