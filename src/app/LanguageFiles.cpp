#include "app/LanguageFiles.h"

#include "app/UConfigDir.h"

#include <QDir>

namespace {

const QString kExtension = QStringLiteral(".lng");

// The files of the language folder, named with ".lng" in any letter case,
// in the order the folder lists them.
QStringList LanguageFileNames()
{
    QStringList names;
    const QStringList files = QDir(LanguageFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &file : files) {
        if (LowerAsciiLetters(file).endsWith(kExtension))
            names << file;
    }
    return names;
}

} // namespace

QString LanguageFolder()
{
    return ProgramFolder() + QStringLiteral("Language/Quillane/");
}

QStringList LanguageNames()
{
    QStringList names = LanguageFileNames();
    for (QString &name : names)
        name.chop(kExtension.size());
    return names;
}

QString PlainLanguageName(const QString &name)
{
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    return plain ? name : QStringLiteral("English");
}

QString FindLanguageFile(const QString &name)
{
    // A name spelt as the menu lists it wins over one in other letter case.
    const QString wanted = LowerAsciiLetters(name);
    QString found;
    for (const QString &file : LanguageFileNames()) {
        const QString base = file.chopped(kExtension.size());
        if (base == name)
            return LanguageFolder() + file;
        if (found.isEmpty() && LowerAsciiLetters(base) == wanted)
            found = LanguageFolder() + file;
    }
    return found;
}

QString LanguageFilePath(const QString &name, bool *exists)
{
    const QString found = FindLanguageFile(name);
    *exists = !found.isEmpty();
    return *exists ? found : LanguageFolder() + LowerAsciiLetters(name) + kExtension;
}

QString LowerAsciiLetters(QString text)
{
    for (QChar &c : text) {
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
    default: return QString::number(int(text) + 1);
    }
}
