#pragma once
// An INI file of the program (a language file, the settings file) read into
// memory, changed there and written back whole. Its 8-bit texts are in the
// system code page.

#include "channels/IniText.h"

#include <QString>

class TIniFile {
public:
    // Reads the file; a file that does not exist gives an empty INI. Throws
    // TFileError when the file exists but cannot be read.
    explicit TIniFile(const QString &path);

    const QString &path() const { return m_path; }
    bool hasSection(const QString &section) const;
    QString value(const QString &section, const QString &key, const QString &defaultValue) const;
    // Sets a value; a new key or section is appended.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Writes the whole INI to the file. Throws TFileError.
    void save() const;

private:
    QString m_path;
    TIniText m_ini;
};
