#pragma once
// Small builders for records and binary list files in tests.

#include "channels/BinaryChannelFile.h"
#include "channels/UTuner.h"

#include <QByteArray>

#include <vector>

// A satellite video channel with valid PIDs, ready to load.
inline TChannelRecord SatChannel(const char *root, const char *category, const char *name, quint16 sid = 1)
{
    TChannelRecord record = ZeroChannelRecord();
    record.Tuning.TunerType = 1;
    record.Tuning.Encrypted = kFlagVideoPid | kFlagAudioPid;
    record.Tuning.Frequency = 11836;
    record.Tuning.Symbolrate = 27500;
    record.Tuning.LNB = 9750;
    record.Tuning.VPID = 101;
    record.Tuning.APID = 102;
    record.Tuning.SID = sid;
    record.Tuning.OrbitalPos = 192;
    record.Tuning.LNBSelection = 1;
    record.Root.setText(root);
    record.Category.setText(category);
    record.Name.setText(name);
    return record;
}

// A channel without video: no VPID and no video bit.
inline TChannelRecord RadioChannel(const char *root, const char *category, const char *name, quint16 sid = 1)
{
    TChannelRecord record = SatChannel(root, category, name, sid);
    record.Tuning.VPID = 0;
    record.Tuning.Encrypted = kFlagAudioPid;
    return record;
}

// A further audio track of `channel`, with its own audio PID.
inline TChannelRecord AudioTrackOf(const TChannelRecord &channel, const char *name, quint16 apid)
{
    TChannelRecord record = channel;
    record.Name.setText(name);
    record.Tuning.APID = apid;
    record.Tuning.Encrypted = quint8(record.Tuning.Encrypted | kFlagAudioTrack);
    return record;
}

inline QByteArray BinaryListBytes(const std::vector<TChannelRecord> &records)
{
    QByteArray bytes = BinaryFileHeader();
    for (const TChannelRecord &record : records)
        bytes.append(RecordBytes(record));
    return bytes;
}
