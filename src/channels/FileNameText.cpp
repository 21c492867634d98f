/*
 * Lets a path through unless it holds the replacement character and no file of exactly that name
 * exists; then throws TFileError naming the path.
 */
#include "channels/FileNameText.h"

#include "channels/FileError.h"

#include <QFileInfo>

void RequireCarriedFileName(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter) || QFileInfo::exists(path))
        return;
    throw TFileError::forFile(path,
                              QStringLiteral("The name holds bytes that are not valid UTF-8 text, which this "
                                             "program cannot pass on; rename the file or its folder"));
}
