#pragma once
// Where the language files lie and how their names and keys are formed.

#include "channels/ProgramTexts.h"

#include <QString>
#include <QStringList>

// The folders of the language files, each ending in a separator, in the
// order the menu lists their files: the program folder's Language/Quillane/,
// the data folder of an installed copy (share/quillane/Language/Quillane/
// beside the program's bin/) and the user's own folder
// (~/.local/share/Quillane/Language/). A folder named twice counts once.
QStringList LanguageFolders();

// The first of these that this user may write in: where a missing language
// file is written.
QString WritableLanguageFolder();

// The names of the language files (without ".lng", which may be in any
// letter case): folder by folder, in the order each folder lists them, each
// name once.
QStringList LanguageNames();

// A language name as read from the settings file, made safe to join to the
// language folder: a name with folder parts, "." or ".." or nothing at all
// gives "English".
QString PlainLanguageName(const QString &name);

// The file of a language, one of those LanguageNames() lists: the one of
// exactly this name, else one whose name differs only in the letter case of
// A to Z. The user's folder comes first, then the program folder's and the
// installed one, so a user's file hides a shipped one of the same name.
// Empty when there is none.
QString FindLanguageFile(const QString &name);

// The file of a language as FindLanguageFile() finds it; when there is none,
// the path it gets in the writable language folder: the name with A to Z
// lower-cased.
QString LanguageFilePath(const QString &name, bool *exists);

// The name with the letters A to Z lower-cased, other characters as they are.
QString LowerAsciiLetters(QString text);

// The key of a program text in the Strings section of a language file.
QString ProgramTextKey(TProgramText text);
