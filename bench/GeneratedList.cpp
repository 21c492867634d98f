/*
 * Builds the benchmark channel list as binary file bytes: a header, then one record per channel
 * and one per extra audio track. GeneratedChannelList walks the roots, each root's video
 * categories before its radio ones, giving each category an even share of the channels.
 * ChannelTuning and TrackTuning derive every field from the channel and category numbers alone, so
 * equal shapes give equal bytes. WriteGeneratedChannelList saves the result atomically.
 */
#include "GeneratedList.h"

#include "channels/AtomicFile.h"
#include "channels/BinaryChannelFile.h"
#include "channels/UTuner.h"

#include <QDir>

#include <iterator>

namespace {

struct TSatellite {
    const char *name;
    quint16 orbitalPos;
};

constexpr TSatellite kSatellites[] = {
    {"Astra 19.2E", 192}, {"Hotbird 13.0E", 130}, {"Astra 28.2E", 282}, {"Eutelsat 9.0E", 90}, {"Thor 0.8W", 3592},
};
constexpr int kSatelliteCount = static_cast<int>(std::size(kSatellites));

// They make the names 9 to 25 bytes long; one has a byte above 0x7F.
constexpr const char *kNameSuffixes[] = {"",
                                         " HD",
                                         " +1",
                                         " S\xFC"
                                         "d",
                                         " Regional",
                                         " International"};
constexpr const char *kTrackNames[] = {"English Audio", "Audio Description", "Dolby Digital 5.1", "Original Version"};

constexpr int kServicesPerTransponder = 8;

struct TCategory {
    int root;
    QByteArray rootName;
    QByteArray name;
    bool radio;
};

// Roots beyond the table reuse a satellite's name with a number: root 6 gives "Hotbird 13.0E #2"
// (6 % 5 = 1, 6 / 5 + 1 = 2).
QByteArray RootName(int root)
{
    QByteArray name = kSatellites[root % kSatelliteCount].name;
    if (root >= kSatelliteCount)
        name += " #" + QByteArray::number(root / kSatelliteCount + 1);
    return name;
}

bool IsRadioCategory(int category, const TListShape &shape)
{
    return category % shape.radioCategoryEvery == shape.radioCategoryEvery - 1;
}

// Counts from one: with audioTrackEvery 10, channels 9, 19, 29 and so on get a track, so
// GeneratedAudioTrackCount is channels / audioTrackEvery.
bool HasAudioTrack(int channel, const TListShape &shape)
{
    return (channel + 1) % shape.audioTrackEvery == 0;
}

QByteArray ChannelName(int channel)
{
    // Suffixes cycle with the channel: channel 7 takes index 1 and is named "Channel 8 HD".
    const char *suffix = kNameSuffixes[channel % std::size(kNameSuffixes)];
    return "Channel " + QByteArray::number(channel + 1) + suffix;
}

// Eight services share a transponder; each has PIDs of its own on it.
TTuningData ChannelTuning(int channel, const TCategory &category)
{
    // Channels 0 to 7 share transponder 0; channel 10 is service 2 on transponder 1, with PIDs
    // from 0x100 + 2 * 0x20 = 0x140.
    const int transponder = channel / kServicesPerTransponder;
    const int pidBase = 0x100 + channel % kServicesPerTransponder * 0x20;
    TTuningData tuning = ZeroTuningData();
    tuning.TunerType = 1;
    // Stays within 10700 to 12750: transponder 60 gives 10700 + 2220 % 2051 = 10869.
    tuning.Frequency = quint32(10700 + transponder * 37 % 2051);
    tuning.Symbolrate = transponder % 3 == 0 ? 22000u : 27500u;
    tuning.Polarity = quint8(transponder % 2);
    tuning.LNB = tuning.Frequency >= 11700 ? quint16(10600) : quint16(9750);
    tuning.LNBSelection = 1;
    tuning.FEC = quint8(transponder % 4 + 1);
    tuning.OrbitalPos = kSatellites[category.root % kSatelliteCount].orbitalPos;
    tuning.NetworkID = quint16(category.root + 1);
    tuning.StreamID = quint16(transponder % 0xFFFF + 1);
    tuning.SID = quint16(channel % 0xFFFF + 1); // distinct on every transponder
    tuning.PMTPID = quint16(pidBase);
    tuning.APID = quint16(pidBase + 2);
    // Radio channels keep VPID and TelePID at zero, so their PCRPID is the audio PID.
    if (!category.radio) {
        tuning.VPID = quint16(pidBase + 1);
        tuning.TelePID = quint16(pidBase + 3);
    }
    tuning.PCRPID = category.radio ? quint16(tuning.APID) : quint16(tuning.VPID);
    SetLanguage("deu", tuning.Language);
    tuning.Encrypted =
        quint8(kFlagAudioPid | (category.radio ? 0 : kFlagVideoPid) | (channel % 3 == 0 ? kFlagEncrypted : 0));
    return tuning;
}

// The channel's tuning with an audio stream of its own.
TTuningData TrackTuning(TTuningData tuning)
{
    // Lands on pidBase + 4, past the PMT, video, audio and teletext PIDs at +0 to +3.
    tuning.APID = quint16(tuning.APID + 2);
    tuning.AC3 = 1;
    SetLanguage("eng", tuning.Language);
    tuning.Encrypted = quint8(tuning.Encrypted | kFlagAudioTrack);
    return tuning;
}

void AppendRecord(QByteArray &bytes, const TTuningData &tuning, const TCategory &category, QByteArrayView name)
{
    TChannelRecord record = ZeroChannelRecord();
    record.Tuning = tuning;
    record.FlagsCopy = tuning.Encrypted;
    record.Root.setText(category.rootName);
    record.Category.setText(category.name);
    record.Name.setText(name);
    bytes.append(RecordBytes(record));
}

void AppendChannels(QByteArray &bytes, const TCategory &category, int first, int end, const TListShape &shape)
{
    for (int channel = first; channel < end; ++channel) {
        const TTuningData tuning = ChannelTuning(channel, category);
        AppendRecord(bytes, tuning, category, ChannelName(channel));
        if (HasAudioTrack(channel, shape)) {
            // Names cycle by track number: channel 29 holds track 2 (29 / 10), "Dolby Digital
            // 5.1".
            const char *trackName = kTrackNames[channel / shape.audioTrackEvery % std::size(kTrackNames)];
            AppendRecord(bytes, TrackTuning(tuning), category, trackName);
        }
    }
}

} // namespace

int GeneratedAudioTrackCount(const TListShape &shape)
{
    return shape.channels / shape.audioTrackEvery;
}

int GeneratedRecordCount(const TListShape &shape)
{
    return shape.channels + GeneratedAudioTrackCount(shape);
}

QByteArray GeneratedChannelList(const TListShape &shape)
{
    QByteArray bytes = BinaryFileHeader();
    bytes.reserve(kBinaryHeaderSize + qsizetype(GeneratedRecordCount(shape)) * kChannelRecordSize);
    const qint64 categoryCount = qint64(shape.roots) * shape.categoriesPerRoot;
    qint64 categoriesDone = 0;
    int channel = 0;
    for (int root = 0; root < shape.roots; ++root) {
        // Two passes per root put video categories first while numbers follow the index, so radio
        // "Category 5" is written after "Category 6".
        for (const bool radio : {false, true}) {
            for (int index = 0; index < shape.categoriesPerRoot; ++index) {
                if (IsRadioCategory(index, shape) != radio)
                    continue;
                const int number = root * shape.categoriesPerRoot + index + 1;
                const TCategory category{root, RootName(root), "Category " + QByteArray::number(number), radio};
                // Each end is the category's cumulative share rounded down, so shares differ by at
                // most one and the last ends at shape.channels: 100000 over 500 gives 200 each.
                // The 64-bit product keeps it from overflowing.
                const auto end = static_cast<int>(++categoriesDone * shape.channels / categoryCount);
                AppendChannels(bytes, category, channel, end, shape);
                channel = end;
            }
        }
    }
    return bytes;
}

QString WriteGeneratedChannelList(const QString &folder, const TListShape &shape)
{
    const QString path = QDir(folder).filePath(QStringLiteral("generated.bin"));
    WriteFileAtomically(path, GeneratedChannelList(shape));
    return path;
}
