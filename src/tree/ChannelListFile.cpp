/*
 * Loads a channel list file into a ChannelTree and saves a tree as a binary, INI or tab-separated
 * file. A load has two steps: TListLoad::read fills a list of its own and keeps any exception, and
 * finish then clears the tree, moves the list in and only after that rethrows. The format of a
 * save follows the file name's extension. EncodeChannelList walks the nodes through ForEachRecord,
 * which builds the records and counts roots, categories, channels and audio tracks, and passes the
 * bytes on in pieces to a TAtomicFile that is committed at the end.
 */
#include "tree/ChannelListFile.h"

#include "channels/AtomicFile.h"
#include "channels/BinaryChannelFile.h"
#include "channels/FileError.h"
#include "channels/FileExtension.h"
#include "channels/FileNameText.h"
#include "channels/IniChannelFile.h"
#include "channels/TabSeparatedFile.h"
#include "tree/NodeRecord.h"
#include "tree/TextListImport.h"
#include "tree/TreeBuilder.h"

#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// Reads as many bytes as the buffer holds unless the device ends first.
qint64 ReadFully(QIODevice &device, char *buffer, qint64 size)
{
    qint64 total = 0;
    while (total < size) {
        // read may return fewer bytes than asked for, so the loop goes on until size bytes are
        // read or the device ends.
        const qint64 count = device.read(buffer + total, size - total);
        if (count < 0)
            throw TFileError(device.errorString());
        // A count of 0 marks the end, so the total may fall short of size.
        if (count == 0)
            break;
        total += count;
    }
    return total;
}

// Progress is told every this many nodes.
constexpr qint64 kNodesPerProgressStep = 4096;

// Walks the nodes to save in tree order and hands each record on.
template <typename Sink>
void ForEachRecord(const ChannelTree &tree, TSaveNodes nodes, TSaveSummary &summary, TWorkProgress *progress, Sink sink)
{
    TNodeRecordWriter writer;
    qint64 visited = 0;
    if (progress)
        progress->setTotal(nodes == TSaveNodes::All ? tree.nodeCount() : tree.selectedCount());
    auto visit = [&](const TNode *node) {
        // Each 4096th node visited moves the progress, whether or not it writes a record.
        if (progress && ++visited % kNodesPerProgressStep == 0)
            progress->setDone(visited);
        if (!TNodeRecordWriter::WritesRecord(*node))
            return;
        // The ancestors are taken before the record is made and compared afterwards, so each root
        // and category is counted once.
        const TNode *root = writer.lastRoot();
        const TNode *category = writer.lastCategory();
        sink(writer.recordFor(*node));
        // A subtree is contiguous in tree order: a change of ancestor is a new one.
        summary.roots += writer.lastRoot() && writer.lastRoot() != root;
        summary.categories += writer.lastCategory() && writer.lastCategory() != category;
        // Every record that is not an audio track counts as a channel.
        if (node->kind == nkAudioTrack)
            ++summary.audioTracks;
        else
            ++summary.channels;
    };
    ForEachNodeToSave(tree, nodes, visit);
    // The final count is reported even when it is not a multiple of 4096.
    if (progress)
        progress->setDone(visited);
}

} // namespace

void ForEachNodeToSave(const ChannelTree &tree, TSaveNodes nodes, const std::function<void(const TNode *)> &visit)
{
    if (nodes == TSaveNodes::All) {
        for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder())
            visit(node);
    } else {
        tree.forEachSelected(visit);
    }
}

bool IsTextListFileName(const QString &fileName)
{
    const QString extension = FileExtension(fileName).toLower();
    // This is a substring test, so a piece of an extension such as ".in" or ".cs" also matches. An
    // empty extension is excluded because it would match any string.
    return !extension.isEmpty() && QStringLiteral(".ini,.csv,.txt").contains(extension);
}

TLoadOutcome LoadChannelList(const QString &fileName, ChannelTree &tree, const TLoadHooks &hooks)
{
    TListLoad load(fileName, tree);
    load.read();
    return load.finish(tree, hooks);
}

TListLoad::TListLoad(QString fileName, const ChannelTree &tree) : m_fileName(std::move(fileName))
{
    // The list starts out with the tree's charset before anything is read into it.
    m_list.setListCharset(tree.listCharset());
}

void TListLoad::read(TWorkProgress *progress)
{
    // read runs once per load, and finish asserts that it did.
    Q_ASSERT(!m_read);
    m_read = true;
    try {
        m_outcome = readFile(progress);
    } catch (...) {
        // Any exception is kept so that finish can rethrow it after the tree has been filled.
        m_error = std::current_exception();
    }
}

TLoadOutcome TListLoad::readFile(TWorkProgress *progress)
{
    RequireCarriedFileName(m_fileName);
    // Folders, pipes and devices are no lists; a pipe would block the load.
    if (!QFileInfo(m_fileName).isFile())
        return TLoadOutcome::Missing;

    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TFileError::forFile(m_fileName, file.errorString());
    // A binary list is one whatever its name: lists written under a text
    // name by earlier versions, or under a piece of one such as ".in", load.
    if (IsTextListFileName(m_fileName) && !IsBinaryFileHeader(file.peek(kBinaryHeaderSize))) {
        file.close();
        return ImportTextList(m_fileName, m_list) ? TLoadOutcome::Loaded : TLoadOutcome::NotRead;
    }
    // m_binary makes finish call clearSearchAndSort; a text import does not.
    m_binary = true;
    try {
        return ReadBinaryChannelList(file, m_list, progress);
    } catch (const TFileError &error) {
        // Errors from the reader are thrown again with the file name added.
        throw TFileError::forFile(m_fileName, error.message());
    }
}

TLoadOutcome TListLoad::finish(ChannelTree &tree, const TLoadHooks &hooks)
{
    Q_ASSERT(m_read);
    // The tree is cleared and given the list even when reading failed, so the records read before
    // an error are kept, and the error is rethrown only after that.
    tree.clear();
    if (m_binary && hooks.clearSearchAndSort)
        hooks.clearSearchAndSort();
    tree.takeListFrom(m_list);
    // exchange empties m_error, so the error is rethrown only once.
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    return m_outcome;
}

TLoadOutcome ReadBinaryChannelList(QIODevice &device, ChannelTree &tree, TWorkProgress *progress)
{
    if (progress)
        progress->setTotal(device.size());
    char header[kBinaryHeaderSize];
    // For a short file headerSize is below kBinaryHeaderSize, and the check gets only the bytes
    // that were read.
    const qint64 headerSize = ReadFully(device, header, kBinaryHeaderSize);
    if (!IsBinaryFileHeader(QByteArrayView(header, headerSize)))
        return TLoadOutcome::WrongHeader;

    TUpdateBatch batch(tree);
    TTreeBuilder builder(tree);
    // Blocks of up to 1024 records; a small file gets a small block.
    const qint64 remaining = std::max<qint64>(device.size() - device.pos(), 1);
    // Example: 300 bytes left give (300 + 131) / 132 = 3 records, a 396-byte block, while a
    // megabyte gives 1024. remaining is at least 1, so an empty rest still gets a one-record
    // block.
    const qint64 records = std::min<qint64>((remaining + kChannelRecordSize - 1) / kChannelRecordSize, 1024);
    const qint64 blockSize = records * kChannelRecordSize;
    QByteArray block(blockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 size = ReadFully(device, block.data(), blockSize);
        if (progress)
            progress->setDone(device.pos());
        for (qint64 offset = 0; offset < size; offset += kChannelRecordSize) {
            // A final piece shorter than 132 bytes is passed on with only the bytes that are
            // there.
            const qint64 length = std::min<qint64>(kChannelRecordSize, size - offset);
            TChannelRecord record = RecordFromBytes(QByteArrayView(block).sliced(offset, length));
            // Records that NormaliseBinaryRecord refuses are skipped.
            if (NormaliseBinaryRecord(record))
                builder.AddLoadedRecord(record);
        }
        // A short block means the device has ended. When the file fills whole blocks exactly, one
        // more read returns 0 bytes and ends the loop here.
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
    // Any other extension, or none at all, saves as binary.
    return TSaveFormat::Binary;
}

void EncodeChannelList(TSaveFormat format, const ChannelTree &tree, TSaveSummary &summary,
                       const std::function<void(QByteArrayView)> &output, TSaveNodes nodes, TWorkProgress *progress)
{
    // Pieces of a fixed size: a large list never needs its whole file in memory.
    constexpr qsizetype kPieceSize = qsizetype(256) * 1024;
    QByteArray piece;
    auto passOnWhenFull = [&] {
        // A piece is passed on once it reaches 256 KiB, so it may go past that by the last record
        // appended.
        if (piece.size() >= kPieceSize) {
            output(piece);
            piece.resize(0);
        }
    };
    switch (format) {
    case TSaveFormat::Binary:
        piece += BinaryFileHeader();
        ForEachRecord(tree, nodes, summary, progress, [&](const TChannelRecord &record) {
            piece.append(RecordBytes(record));
            passOnWhenFull();
        });
        break;
    case TSaveFormat::Ini: {
        // INI records are numbered in save order from 0.
        int index = 0;
        ForEachRecord(tree, nodes, summary, progress, [&](const TChannelRecord &record) {
            WriteIniChannel(record, index++, piece);
            passOnWhenFull();
        });
        break;
    }
    case TSaveFormat::TabSeparated:
        piece += TabSeparatedHeader();
        ForEachRecord(tree, nodes, summary, progress, [&](const TChannelRecord &record) {
            WriteTabSeparatedChannel(record, piece);
            passOnWhenFull();
        });
        break;
    }
    // The last piece is passed on even when it is empty.
    output(piece);
}

QByteArray EncodeChannelList(TSaveFormat format, const ChannelTree &tree, TSaveSummary &summary, TSaveNodes nodes)
{
    QByteArray bytes;
    // This overload keeps the whole file in memory.
    const auto append = [&bytes](QByteArrayView piece) { bytes += piece; };
    EncodeChannelList(format, tree, summary, append, nodes);
    return bytes;
}

TSaveSummary SaveChannelList(const QString &fileName, const ChannelTree &tree, TSaveNodes nodes,
                             TWorkProgress *progress)
{
    TSaveSummary summary;
    // With nothing to save, no file is created and the outcome stays at the summary's default.
    if ((nodes == TSaveNodes::All ? tree.nodeCount() : tree.selectedCount()) == 0)
        return summary;
    const TSaveFormat format = SaveFormatForFileName(fileName);
    // Only binary is checked here, because a text format was chosen by an extension of the name.
    if (format == TSaveFormat::Binary && QFileInfo(fileName).fileName().isEmpty()) {
        summary.outcome = TSaveSummary::NoFileName;
        return summary;
    }
    RequireCarriedFileName(fileName);
    // Pieces go into a TAtomicFile. commit is reached only when encoding threw nothing.
    TAtomicFile file(fileName);
    const auto write = [&file](QByteArrayView piece) { file.write(piece); };
    EncodeChannelList(format, tree, summary, write, nodes, progress);
    file.commit();
    summary.outcome = TSaveSummary::Written;
    return summary;
}
