/*
 * Loads fuzz input of one of three formats into a tree while measuring the heap, then checks that
 * the tree survives a save and reload. LoadFormat empties the tree, starts HeapMeter, reads
 * through ReadFormat and has CheckReadingHeap compare the heap used since Start with the ceiling
 * for that input size and node count. CheckSaveAndReload counts channels and audio tracks, encodes
 * the whole tree and reads the bytes back through LoadFormat, so the reload meets the same heap
 * ceiling. Every failed check calls std::abort, which the fuzzer takes as a crash.
 */
#include "FuzzSupport.h"

#include "../tests/support/HeapMeter.h"
#include "tree/TextListImport.h"

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace {

struct TCounts {
    int channels = 0;
    int tracks = 0;
    bool operator==(const TCounts &) const = default;
};

TCounts Count(const ChannelTree &tree)
{
    TCounts counts;
    // Each node in tree order adds one to a count when it is of that kind: the bool converts to 0
    // or 1.
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        counts.channels += IsChannelKind(node->kind);
        counts.tracks += node->kind == nkAudioTrack;
    }
    return counts;
}

bool ReadFormat(TSaveFormat format, const QByteArray &bytes, ChannelTree &tree)
{
    switch (format) {
    case TSaveFormat::Binary: {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // Only the Loaded outcome counts as read; every other outcome gives false.
        return ReadBinaryChannelList(buffer, tree) == TLoadOutcome::Loaded;
    }
    case TSaveFormat::Ini: return ImportIniText(bytes, tree);
    case TSaveFormat::TabSeparated: return ImportTabSeparatedText(bytes, tree);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

} // namespace

bool LoadFormat(TSaveFormat format, const QByteArray &bytes, ChannelTree &tree)
{
    tree.clear();
    // Clearing before Start keeps the old tree's teardown out of what is measured.
    HeapMeter::Start();
    const bool read = ReadFormat(format, bytes, tree);
    // Checked even when the read failed, against the nodes it made before failing.
    CheckReadingHeap(bytes.size(), tree.nodeCount());
    return read;
}

void CheckReadingHeap(qsizetype inputSize, qsizetype nodes)
{
    const HeapMeter::TUse use = HeapMeter::Use();
    const HeapMeter::TCeiling ceiling = HeapMeter::ReadingCeiling(inputSize, nodes);
    if (use.peak <= ceiling.peak && use.allocated <= ceiling.allocated)
        return;
    std::fprintf(stderr,
                 "reading %lld bytes into %lld nodes held up to %lld bytes of the heap (at most %lld) and allocated "
                 "%lld (at most %lld)\n",
                 static_cast<long long>(inputSize), static_cast<long long>(nodes), static_cast<long long>(use.peak),
                 static_cast<long long>(ceiling.peak), static_cast<long long>(use.allocated),
                 static_cast<long long>(ceiling.allocated));
    std::abort();
}

void CheckSaveAndReload(ChannelTree &tree, TSaveFormat format)
{
    const TCounts loaded = Count(tree);
    tree.selectAll();
    TSaveSummary summary;
    const QByteArray saved = EncodeChannelList(format, tree, summary);
    if (summary.channels != loaded.channels || summary.audioTracks != loaded.tracks)
        std::abort();

    ChannelTree reloaded;
    const bool read = LoadFormat(format, saved, reloaded);
    // A failed reload is an error only when channels were loaded: a tree of 0 channels and 0
    // tracks may save to bytes that read as nothing, and still passes if the reload also counts 0
    // and 0.
    if ((loaded.channels > 0 && !read) || !(Count(reloaded) == loaded))
        std::abort();
}
