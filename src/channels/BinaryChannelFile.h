#pragma once
// The viewer's binary channel list: a 7-byte header, then 132-byte records up
// to the end of the file.

#include "channels/UTuner.h"

#include <QByteArray>
#include <QByteArrayView>

inline constexpr int kBinaryHeaderSize = 7;
inline constexpr quint16 kBinaryVersionWritten = 0x0801;
inline constexpr quint16 kBinaryVersionOldest = 0x0701;

// The header this program writes: 04 "B2C2" 01 08.
QByteArray BinaryFileHeader();

// True when the first bytes of a file are a header the viewer accepts.
bool IsBinaryFileHeader(QByteArrayView firstBytes);

// A record from up to 132 bytes; bytes missing at the end of a file read as 0.
TChannelRecord RecordFromBytes(QByteArrayView bytes);

// Puts a loaded record into the form the editor works with. Returns false for
// an empty record (frequency 0), which the loader skips untouched.
bool NormaliseBinaryRecord(TChannelRecord &record);

// Satellite frequencies of 1000000 and more are in kHz: to MHz, halves to even.
quint32 SatelliteFrequencyInMhz(quint32 frequency);

// The 132 bytes of a record, as the writer appends them.
inline QByteArrayView RecordBytes(const TChannelRecord &record)
{
    return QByteArrayView(reinterpret_cast<const char *>(&record), kChannelRecordSize);
}
