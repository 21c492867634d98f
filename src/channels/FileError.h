#pragma once
// A file of the platform that cannot be opened, read or written. Carries the
// system's text for the error box; the command that met it ends there.

#include <QString>

#include <stdexcept>

class TFileError : public std::runtime_error {
public:
    explicit TFileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

    // "<path>: <system text>"
    static TFileError forFile(const QString &path, const QString &systemText)
    {
        return TFileError(path + QStringLiteral(": ") + systemText);
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
