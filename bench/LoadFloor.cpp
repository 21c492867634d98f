#include "LoadFloor.h"

#include "ListRecords.h"

#include "channels/CodePages.h"
#include "channels/SystemLocale.h"

// The loader converts the Name of every record and the Root of every channel
// record, to find its root; an audio track joins the channel before it with
// its Name alone. A Category is converted only when it differs from the one
// before, once a category in a list grouped by category, so it is left out.
void DecodeKeptTexts(QByteArrayView fileBytes, std::vector<QString> &texts)
{
    const int charset = ListCharset();
    texts.clear();
    texts.reserve(static_cast<size_t>(fileBytes.size() / kChannelRecordSize) * 2);
    ForEachRecord(fileBytes, [&](const TChannelRecord &record) {
        texts.push_back(AnsiToWide(TextOf(record.Name), charset));
        if (!(record.Tuning.Encrypted & kFlagAudioTrack))
            texts.push_back(AnsiToWide(TextOf(record.Root), charset));
    });
}
