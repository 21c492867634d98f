#include "FuzzSupport.h"

#include "tree/TextListImport.h"

#include <QBuffer>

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
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        counts.channels += IsChannelKind(node->kind);
        counts.tracks += node->kind == nkAudioTrack;
    }
    return counts;
}

} // namespace

bool LoadFormat(TSaveFormat format, const QByteArray &bytes, ChannelTree &tree)
{
    tree.clear();
    switch (format) {
    case TSaveFormat::Binary: {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return ReadBinaryChannelList(buffer, tree) == TLoadOutcome::Loaded;
    }
    case TSaveFormat::Ini: return ImportIniText(bytes, tree);
    case TSaveFormat::TabSeparated: return ImportTabSeparatedText(bytes, tree);
    }
    return false;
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
    if ((loaded.channels > 0 && !read) || !(Count(reloaded) == loaded))
        std::abort();
}
