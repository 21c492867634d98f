#include "channels/IniFile.h"

#include "channels/AtomicFile.h"
#include "channels/CodePages.h"
#include "channels/FileError.h"
#include "channels/SystemLocale.h"

#include <QFile>

namespace {

QString FromSystem(QByteArrayView text)
{
    return CodePageToWide(text, SystemAnsiCodePage());
}

} // namespace

TIniFile::TIniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw TFileError::forFile(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TFileError::forFile(path, file.errorString());
    m_ini = TIniText::parse(bytes);
}

bool TIniFile::hasSection(const QString &section) const
{
    return m_ini.section(WideToAnsi(section)) != nullptr;
}

QString TIniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const TIniSection *found = m_ini.section(WideToAnsi(section));
    const std::optional<QByteArrayView> text = found ? found->find(WideToAnsi(key)) : std::nullopt;
    return text ? FromSystem(*text) : defaultValue;
}

void TIniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    m_ini.setValue(WideToAnsi(section), WideToAnsi(key), WideToAnsi(value));
}

void TIniFile::save() const
{
    WriteFileAtomically(m_path, m_ini.toText());
}
