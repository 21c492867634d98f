#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// A file replaced through a temporary file and a rename: a save that fails
// part-way leaves the old file as it was. Every write is checked, since a full
// disk can answer with a short count and no error. Throws TFileError.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString &path);
    void write(QByteArrayView bytes);
    // Puts the new file in place of the old one.
    void commit();

private:
    QSaveFile m_file;
};

// Replaces the file with the bytes at once.
void WriteFileAtomically(const QString &path, QByteArrayView bytes);
