/*
 * Writes and checks the binary list's header, turns raw record bytes into records and puts loaded
 * records into the editor's form. The header is the magic bytes plus a little-endian version, and
 * a load accepts any version from the oldest upward, newer ones included.
 */
#include "channels/BinaryChannelFile.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kMagic[] = "\x04"
                          "B2C2";
// Five bytes: the literal's closing NUL is left out.
constexpr int kMagicSize = 5;
} // namespace

QByteArray BinaryFileHeader()
{
    QByteArray header(kMagic, kMagicSize);
    // Low byte first, so 0x0801 writes as 01 08.
    header.append(char(kBinaryVersionWritten & 0xFF));
    header.append(char(kBinaryVersionWritten >> 8));
    return header;
}

bool IsBinaryFileHeader(QByteArrayView firstBytes)
{
    if (firstBytes.size() < kBinaryHeaderSize || std::memcmp(firstBytes.data(), kMagic, kMagicSize) != 0)
        return false;
    const auto version = qFromLittleEndian<quint16>(firstBytes.data() + kMagicSize);
    return version >= kBinaryVersionOldest;
}

TChannelRecord RecordFromBytes(QByteArrayView bytes)
{
    TChannelRecord record;
    // A whole record is copied raw; any bytes beyond 132 are ignored.
    if (bytes.size() >= kChannelRecordSize) {
        std::memcpy(&record, bytes.data(), kChannelRecordSize);
        return record;
    }
    // A short tail is zeroed first, then its bytes overwrite the start.
    record = ZeroChannelRecord();
    if (!bytes.isEmpty())
        std::memcpy(&record, bytes.data(), static_cast<size_t>(bytes.size()));
    return record;
}

quint32 SatelliteFrequencyInMhz(quint32 frequency)
{
    if (frequency < 1000000)
        return frequency;
    quint32 mhz = frequency / 1000;
    const quint32 rest = frequency % 1000;
    // Halves go to even: 11725500 gives 11725, odd, so 11726; 11724500 stays 11724.
    if (rest > 500 || (rest == 500 && mhz % 2 == 1))
        ++mhz;
    return mhz;
}

bool NormaliseBinaryRecord(TChannelRecord &record)
{
    TTuningData &tuning = record.Tuning;
    if (tuning.Frequency == 0)
        return false;

    UpdatePidFlags(tuning);

    // Above 9 resets to 3; below 7 clears the value; 8 takes a differing value as the position; 9
    // copies the position into the value.
    if (tuning.DiseqC > 9) {
        tuning.DiseqC = 3;
        tuning.DiSEqCValue = 0;
    } else if (tuning.DiseqC < 7) {
        tuning.DiSEqCValue = 0;
    } else if (tuning.DiseqC == 8 && tuning.DiSEqCValue != 0 && tuning.DiSEqCValue != tuning.OrbitalPos) {
        tuning.OrbitalPos = quint16(tuning.DiSEqCValue);
    } else if (tuning.DiseqC == 9) {
        tuning.DiSEqCValue = quint16(tuning.OrbitalPos);
    }

    if (tuning.TunerType == 1)
        tuning.Frequency = SatelliteFrequencyInMhz(tuning.Frequency);

    tuning.Reserved2 = 0;
    tuning.Reserved17 = 0;
    tuning.Reserved22[0] = tuning.Reserved22[1] = 0;
    tuning.Reserved25 = 0;
    tuning.Reserved38 = 0;
    tuning.Reserved39 = 0;

    if (tuning.Group > 7)
        tuning.Group = 0;

    // After the DiSEqC step: a record with DiSEqC 9 and no position keeps value 0.
    if (tuning.OrbitalPos == 0)
        tuning.OrbitalPos = DefaultOrbitalPos(tuning.TunerType);
    return true;
}
