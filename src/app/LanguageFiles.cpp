#include "app/LanguageFiles.h"

#include "app/UConfigDir.h"

#include <QDir>

namespace {

const QString kExtension = QStringLiteral(".lng");

} // namespace

QString LanguageFolder()
{
    return ProgramFolder() + QStringLiteral("Language/Quillane/");
}

QStringList LanguageNames()
{
    QStringList names;
    const QStringList files =
        QDir(LanguageFolder()).entryList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &file : files)
        names << file.chopped(kExtension.size());
    return names;
}

QString PlainLanguageName(const QString &name)
{
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    return plain ? name : QStringLiteral("English");
}

QString LanguageFilePath(const QString &name, bool *exists)
{
    const QString wanted = LowerAsciiLetters(name + kExtension);
    const QStringList files = QDir(LanguageFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    for (const QString &file : files) {
        if (LowerAsciiLetters(file) == wanted) {
            *exists = true;
            return LanguageFolder() + file;
        }
    }
    *exists = false;
    return LanguageFolder() + wanted;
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
    // The first thirteen by number, the dialog title by a name of its own.
    return text == TProgramText::SelectFile ? QStringLiteral("SelectFile") : QString::number(int(text) + 1);
}
