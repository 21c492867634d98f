#pragma once
// A temporary folder of a test, removed with it, and its files.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class TTempFolder {
public:
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Writes a file into the folder and returns its path.
    QString write(const char *name, const QByteArray &bytes) const
    {
        const QString file = path(name);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
        return file;
    }

    // The bytes of a file; empty when it cannot be read.
    static QByteArray read(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
