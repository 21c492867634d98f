/*
 * Chooses a reader for a text channel file by its extension, and for ".txt" by its first line. It
 * reads the whole file into memory and passes each record to one TTreeBuilder. Both readers hold a
 * TUpdateBatch on the tree while the builder appends.
 */
#include "tree/TextListImport.h"

#include "channels/FileError.h"
#include "channels/FileExtension.h"
#include "channels/IniChannelFile.h"
#include "channels/IniText.h"
#include "channels/TabSeparatedFile.h"
#include "tree/TreeBuilder.h"

#include <QFile>
#include <QFileInfo>

namespace {

QByteArray ReadWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TFileError::forFile(path, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll returns an empty array on failure, which looks like an empty file, so the device
    // error is checked as well. A file that opens but fails while being read throws.
    if (file.error() != QFileDevice::NoError)
        throw TFileError::forFile(path, file.errorString());
    return bytes;
}

} // namespace

bool ImportTextList(const QString &path, ChannelTree &tree)
{
    // A missing path or a directory gives false without throwing.
    if (!QFileInfo(path).isFile())
        return false;
    const QString extension = FileExtension(path).toLower();
    const bool txt = extension == QLatin1String(".txt");
    if (!txt && extension != QLatin1String(".ini") && extension != QLatin1String(".csv"))
        return false;

    const QByteArray bytes = ReadWholeFile(path);
    // A ".txt" file is whichever of the two forms its first line shows.
    const bool ini = extension == QLatin1String(".ini") || (txt && StartsWithIniSection(bytes));
    return ini ? ImportIniText(bytes, tree) : ImportTabSeparatedText(bytes, tree);
}

bool ImportIniText(const QByteArray &text, ChannelTree &tree)
{
    // With no INI content the function returns before any batch or builder touches the tree.
    if (IniTextContent(text).isEmpty())
        return false;
    TUpdateBatch batch(tree);
    TTreeBuilder builder(tree);
    ReadIniChannels(text, [&builder](const TChannelRecord &record) { builder.AddLoadedRecord(record); });
    return true;
}

bool ImportTabSeparatedText(QByteArrayView text, ChannelTree &tree)
{
    TUpdateBatch batch(tree);
    TTreeBuilder builder(tree);
    return ReadTabSeparatedRecords(text, [&builder](const TChannelRecord &record) { builder.AddLoadedRecord(record); });
}
