#include "channels/AtomicFile.h"

#include "channels/FileError.h"

#include <QSaveFile>

void WriteFileAtomically(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    // Unbuffered, so every count below is what reached the file system.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw TFileError::forFile(path, file.errorString());

    // A full disk can answer a write with a short count and no error, and
    // QSaveFile would then commit a cut-short file: check every count.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 count = file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            QString reason = file.errorString();
            if (file.error() == QFileDevice::NoError || reason.isEmpty())
                reason = QStringLiteral("Not all data could be written");
            file.cancelWriting();
            throw TFileError::forFile(path, reason);
        }
        written += count;
    }
    if (!file.commit())
        throw TFileError::forFile(path, file.errorString());
}
