#include "tree/ChannelListFile.h"

#include "channels/AtomicFile.h"
#include "channels/BinaryChannelFile.h"
#include "channels/FileError.h"
#include "channels/FileExtension.h"
#include "channels/IniChannelFile.h"
#include "channels/TabSeparatedFile.h"
#include "tree/NodeRecord.h"
#include "tree/TextListImport.h"
#include "tree/TreeBuilder.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Reads as many bytes as the buffer holds unless the device ends first.
qint64 ReadFully(QIODevice &device, char *buffer, qint64 size)
{
    qint64 total = 0;
    while (total < size) {
        const qint64 count = device.read(buffer + total, size - total);
        if (count < 0)
            throw TFileError(device.errorString());
        if (count == 0)
            break;
        total += count;
    }
    return total;
}

// Walks the selected nodes in tree order and hands each record on.
template <typename Sink>
void ForEachSelectedRecord(const ChannelTree &tree, TSaveSummary &summary, Sink sink)
{
    TNodeRecordWriter writer;
    tree.forEachSelected([&](const TNode *node) {
        if (!TNodeRecordWriter::WritesRecord(*node))
            return;
        const TNode *root = writer.lastRoot();
        const TNode *category = writer.lastCategory();
        sink(writer.recordFor(*node));
        // A subtree is contiguous in tree order: a change of ancestor is a new one.
        summary.roots += writer.lastRoot() && writer.lastRoot() != root;
        summary.categories += writer.lastCategory() && writer.lastCategory() != category;
        if (node->kind == nkAudioTrack)
            ++summary.audioTracks;
        else
            ++summary.channels;
    });
}

} // namespace

bool IsTextListFileName(const QString &fileName)
{
    const QString extension = FileExtension(fileName).toLower();
    return !extension.isEmpty() && QStringLiteral(".ini,.csv,.txt").contains(extension);
}

TLoadOutcome LoadChannelList(const QString &fileName, ChannelTree &tree, const TLoadHooks &hooks)
{
    tree.clear();
    // Folders, pipes and devices are no lists; a pipe would block the load.
    if (!QFileInfo(fileName).isFile())
        return TLoadOutcome::Missing;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TFileError::forFile(fileName, file.errorString());
    // A binary list is one whatever its name: lists written under a text
    // name by earlier versions, or under a piece of one such as ".in", load.
    if (IsTextListFileName(fileName) && !IsBinaryFileHeader(file.peek(kBinaryHeaderSize))) {
        file.close();
        return ImportTextList(fileName, tree) ? TLoadOutcome::Loaded : TLoadOutcome::NotRead;
    }
    if (hooks.clearSearchAndSort)
        hooks.clearSearchAndSort();
    try {
        return ReadBinaryChannelList(file, tree);
    } catch (const TFileError &error) {
        throw TFileError::forFile(fileName, error.message());
    }
}

TLoadOutcome ReadBinaryChannelList(QIODevice &device, ChannelTree &tree)
{
    char header[kBinaryHeaderSize];
    const qint64 headerSize = ReadFully(device, header, kBinaryHeaderSize);
    if (!IsBinaryFileHeader(QByteArrayView(header, headerSize)))
        return TLoadOutcome::WrongHeader;

    TUpdateBatch batch(tree);
    TTreeBuilder builder(tree);
    // Blocks of up to 1024 records; a small file gets a small block.
    const qint64 remaining = std::max<qint64>(device.size() - device.pos(), 1);
    const qint64 records = std::min<qint64>((remaining + kChannelRecordSize - 1) / kChannelRecordSize, 1024);
    const qint64 blockSize = records * kChannelRecordSize;
    QByteArray block(blockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 size = ReadFully(device, block.data(), blockSize);
        for (qint64 offset = 0; offset < size; offset += kChannelRecordSize) {
            const qint64 length = std::min<qint64>(kChannelRecordSize, size - offset);
            TChannelRecord record = RecordFromBytes(QByteArrayView(block).sliced(offset, length));
            if (NormaliseBinaryRecord(record))
                builder.AddLoadedRecord(record);
        }
        if (size < blockSize)
            return TLoadOutcome::Loaded;
    }
}

TSaveFormat SaveFormatForFileName(const QString &fileName)
{
    const QString extension = FileExtension(fileName).toLower();
    if (extension == QLatin1String(".csv"))
        return TSaveFormat::TabSeparated;
    // The loader reads a ".txt" file that starts with a section as INI text.
    if (extension == QLatin1String(".ini") || extension == QLatin1String(".txt"))
        return TSaveFormat::Ini;
    return TSaveFormat::Binary;
}

void EncodeChannelList(TSaveFormat format, const ChannelTree &tree, TSaveSummary &summary,
                       const std::function<void(QByteArrayView)> &output)
{
    // Pieces of a fixed size: a large list never needs its whole file in memory.
    constexpr qsizetype kPieceSize = qsizetype(256) * 1024;
    QByteArray piece;
    auto passOnWhenFull = [&] {
        if (piece.size() >= kPieceSize) {
            output(piece);
            piece.resize(0);
        }
    };
    switch (format) {
    case TSaveFormat::Binary:
        piece += BinaryFileHeader();
        ForEachSelectedRecord(tree, summary, [&](const TChannelRecord &record) {
            piece.append(RecordBytes(record));
            passOnWhenFull();
        });
        break;
    case TSaveFormat::Ini: {
        int index = 0;
        ForEachSelectedRecord(tree, summary, [&](const TChannelRecord &record) {
            WriteIniChannel(record, index++, piece);
            passOnWhenFull();
        });
        break;
    }
    case TSaveFormat::TabSeparated:
        piece += TabSeparatedHeader();
        ForEachSelectedRecord(tree, summary, [&](const TChannelRecord &record) {
            WriteTabSeparatedChannel(record, piece);
            passOnWhenFull();
        });
        break;
    }
    output(piece);
}

QByteArray EncodeChannelList(TSaveFormat format, const ChannelTree &tree, TSaveSummary &summary)
{
    QByteArray bytes;
    EncodeChannelList(format, tree, summary, [&bytes](QByteArrayView piece) { bytes += piece; });
    return bytes;
}

TSaveSummary SaveChannelList(const QString &fileName, const ChannelTree &tree)
{
    TSaveSummary summary;
    if (tree.selectedCount() == 0)
        return summary;
    const TSaveFormat format = SaveFormatForFileName(fileName);
    if (format == TSaveFormat::Binary && QFileInfo(fileName).fileName().isEmpty()) {
        summary.outcome = TSaveSummary::NoFileName;
        return summary;
    }
    TAtomicFile file(fileName);
    EncodeChannelList(format, tree, summary, [&file](QByteArrayView piece) { file.write(piece); });
    file.commit();
    summary.outcome = TSaveSummary::Written;
    return summary;
}
