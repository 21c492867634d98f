#include "channels/AtomicFile.h"

#include "channels/FileError.h"

TAtomicFile::TAtomicFile(const QString &path) : m_file(path)
{
    // Unbuffered, so every count below is what reached the file system.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw TFileError::forFile(path, m_file.errorString());
}

void TAtomicFile::write(QByteArrayView bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 count = m_file.write(bytes.data() + written, bytes.size() - written);
        if (count <= 0) {
            // QSaveFile would commit what got through: cancel, and carry the
            // reason ourselves, as cancelling clears it.
            QString reason = m_file.errorString();
            if (m_file.error() == QFileDevice::NoError || reason.isEmpty())
                reason = QStringLiteral("Not all data could be written");
            m_file.cancelWriting();
            throw TFileError::forFile(m_file.fileName(), reason);
        }
        written += count;
    }
}

void TAtomicFile::commit()
{
    if (!m_file.commit())
        throw TFileError::forFile(m_file.fileName(), m_file.errorString());
}

void WriteFileAtomically(const QString &path, QByteArrayView bytes)
{
    TAtomicFile file(path);
    file.write(bytes);
    file.commit();
}
