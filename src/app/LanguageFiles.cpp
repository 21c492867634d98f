/*
 * Builds one list of language folders and uses it three ways: to list the language names, to find
 * a language's file with the user's folder searched first, and to choose where a missing file is
 * written. Each folder is cleaned and kept only once. File names are matched against ".lng", and
 * names against a wanted one, with only A to Z folded by LowerAsciiLetters, so the result does not
 * depend on the locale. ProgramTextKey gives each program text its key in a language file.
 */
#include "app/LanguageFiles.h"

#include "app/UConfigDir.h"

#include <QDir>
#include <QStandardPaths>

namespace {

// Lower case on purpose: it is compared with LowerAsciiLetters(file), so ".LNG" matches too, and
// its length chops the suffix off whatever its case.
const QString kExtension = QStringLiteral(".lng");

QString UserLanguageFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Quillane/Language/");
}

// The files of a folder named with ".lng" in any letter case, in the order
// the folder lists them.
QStringList LanguageFileNames(const QString &folder)
{
    QStringList names;
    // QDir::Hidden also lists files whose names start with a dot.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &file : files) {
        if (LowerAsciiLetters(file).endsWith(kExtension))
            names << file;
    }
    return names;
}

// The folders in the order a language is looked for: the user's first.
QStringList SearchOrder()
{
    QStringList folders = LanguageFolders();
    // Moves the last folder to the front: with three distinct folders, [program, installed, user]
    // becomes [user, program, installed].
    folders.move(folders.size() - 1, 0);
    return folders;
}

} // namespace

QStringList LanguageFolders()
{
    const QString program = ProgramFolder();
    QStringList folders;
    for (const QString &folder :
         {program + QStringLiteral("Language/Quillane/"),
          program + QStringLiteral("../share/quillane/Language/Quillane/"), UserLanguageFolder()}) {
        // cleanPath resolves ".." and drops a trailing slash, so two spellings of one folder
        // compare equal; the slash added back lets callers append a file name directly.
        const QString clean = QDir::cleanPath(folder) + QLatin1Char('/');
        if (!folders.contains(clean))
            folders << clean;
    }
    return folders;
}

QString WritableLanguageFolder()
{
    const QStringList folders = LanguageFolders();
    // Goes in LanguageFolders order, program folder first, not in search order; when none is
    // writable, the last folder of the list is returned anyway.
    for (const QString &folder : folders) {
        if (IsWritableFolder(folder))
            return folder;
    }
    return folders.last();
}

QStringList LanguageNames()
{
    QStringList names;
    for (const QString &folder : LanguageFolders()) {
        for (const QString &file : LanguageFileNames(folder)) {
            // Every file from LanguageFileNames ends in the suffix in some case, so chopping by
            // its length leaves the bare name. Names differing only in case are both kept, since
            // contains compares exactly.
            const QString name = file.chopped(kExtension.size());
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

QString PlainLanguageName(const QString &name)
{
    // Refuses any name that could point outside the language folder once joined to it.
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    return plain ? name : QStringLiteral("English");
}

QString FindLanguageFile(const QString &name)
{
    // A name spelt as the menu lists it wins over one in other letter case.
    const QString wanted = LowerAsciiLetters(name);
    // Holds the first case-folded match in search order; a later exact match still wins. Example:
    // the user folder has german.lng and the program folder German.lng; asking for "German" sets
    // found to the user's file, then returns the program folder's one.
    QString found;
    for (const QString &folder : SearchOrder()) {
        for (const QString &file : LanguageFileNames(folder)) {
            const QString base = file.chopped(kExtension.size());
            if (base == name)
                return folder + file;
            if (found.isEmpty() && LowerAsciiLetters(base) == wanted)
                found = folder + file;
        }
    }
    return found;
}

QString LanguageFilePath(const QString &name, bool *exists)
{
    const QString found = FindLanguageFile(name);
    *exists = !found.isEmpty();
    // Example: "Deutsch" with no file gives the writable folder plus "deutsch.lng".
    return *exists ? found : WritableLanguageFolder() + LowerAsciiLetters(name) + kExtension;
}

QString LowerAsciiLetters(QString text)
{
    for (QChar &c : text) {
        // Only A to Z are shifted by the distance from 'A' to 'a'; letters such as 'Ä' stay as
        // they are.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

QString ProgramTextKey(TProgramText text)
{
    // The first thirteen by number, the later ones by names of their own.
    switch (text) {
    case TProgramText::SelectFile: return QStringLiteral("SelectFile");
    case TProgramText::SaveChangesQuestion: return QStringLiteral("SaveChanges");
    case TProgramText::Untitled: return QStringLiteral("Untitled");
    case TProgramText::RestoreQuestion: return QStringLiteral("RestoreCopy");
    case TProgramText::RestoreButton: return QStringLiteral("Restore");
    case TProgramText::LaterButton: return QStringLiteral("Later");
    case TProgramText::RecentListMissing: return QStringLiteral("RecentListMissing");
    case TProgramText::StatusCounts: return QStringLiteral("StatusCounts");
    case TProgramText::Encrypted: return QStringLiteral("Encrypted");
    case TProgramText::FreeToAir: return QStringLiteral("FreeToAir");
    case TProgramText::ChangedNamesQuestion: return QStringLiteral("ChangedNames");
    case TProgramText::ChangedNamesEntry: return QStringLiteral("ChangedNamesEntry");
    case TProgramText::ChangedNamesName: return QStringLiteral("ChangedNamesName");
    case TProgramText::ChangedNamesSavedAs: return QStringLiteral("ChangedNamesSavedAs");
    case TProgramText::SaveAnywayButton: return QStringLiteral("SaveAnyway");
    case TProgramText::DuplicateCount: return QStringLiteral("DuplicateCount");
    case TProgramText::DuplicatePosition: return QStringLiteral("DuplicatePosition");
    case TProgramText::NoDuplicates: return QStringLiteral("NoDuplicates");
    // Every text not named above takes its enum value plus one as its key, so value 0 gets "1".
    default: return QString::number(int(text) + 1);
    }
}
