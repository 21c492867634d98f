#pragma once
// Where the language files lie and how their names and keys are formed.

#include "channels/ProgramTexts.h"

#include <QString>
#include <QStringList>

// The folder of the language files below the program folder, ending in a
// separator.
QString LanguageFolder();

// The names of the language files (without ".lng", which may be in any
// letter case) in the order the folder lists them.
QStringList LanguageNames();

// A language name as read from the settings file, made safe to join to the
// language folder: a name with folder parts, "." or ".." or nothing at all
// gives "English".
QString PlainLanguageName(const QString &name);

// The file of a language, one of those LanguageNames() lists: the one of
// exactly this name, else one whose name differs only in the letter case of
// A to Z. Empty when there is none.
QString FindLanguageFile(const QString &name);

// The file of a language as FindLanguageFile() finds it; when there is none,
// the path it gets: the name with A to Z lower-cased.
QString LanguageFilePath(const QString &name, bool *exists);

// The name with the letters A to Z lower-cased, other characters as they are.
QString LowerAsciiLetters(QString text);

// The key of a program text in the Strings section of a language file.
QString ProgramTextKey(TProgramText text);
