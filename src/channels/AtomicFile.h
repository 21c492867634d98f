#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the file with the bytes through a temporary file and a rename, so a
// save that fails part-way leaves the old file as it was. Throws TFileError.
void WriteFileAtomically(const QString &path, QByteArrayView bytes);
