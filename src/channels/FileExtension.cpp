/*
 * Takes a file's extension from the last dot of its base name only.
 */
#include "channels/FileExtension.h"

#include <QFileInfo>

QString FileExtension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}
