/*
 * Tests the binary channel file helpers: the header that is written and the headers that are
 * accepted, reading a record from too few bytes, satellite frequency rounding, and
 * NormaliseBinaryRecord. NormaliseBinaryRecord returns false for a record with frequency 0 and
 * otherwise rewrites the DiSEqC fields, frequency, group, reserved bytes, flags and default
 * orbital position in place. The record tests build their input through Loaded, so every byte they
 * do not set starts at zero.
 */
#include "channels/BinaryChannelFile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BinaryChannelFile, WrittenHeader)
{
    EXPECT_EQ(BinaryFileHeader(), QByteArray::fromHex("04423243320108"));
}

TEST(BinaryChannelFile, HeaderCheck)
{
    // Only the seven-byte form passes. Its last two bytes are read as a little-endian version, so
    // 0107 is 0x0701, and ffff passes too: there is a lower bound but no upper one.
    const struct {
        const char *hex;
        bool accepted;
    } cases[] = {
        {"04423243320107", true}, // 0x0701, the oldest accepted
        {"04423243320108", true},
        {"0442324332ffff", true},
        {"04423243320007", false}, // 0x0700
        {"044232433201", false},   // six bytes
        {"", false},
        {"05423243320108", false}, // length byte other than 4
        {"04423243330108", false}, // "B2C3"
        {"04623243320108", false}, // lower-case b
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsBinaryFileHeader(QByteArray::fromHex(c.hex)), c.accepted) << c.hex;
}

TEST(BinaryChannelFile, ShortRecordReadsMissingBytesAsZero)
{
    // Ten bytes fill only the start of the record, and every byte after them must come back zero.
    const QByteArray bytes(10, '\x7f');
    const TChannelRecord record = RecordFromBytes(bytes);
    const QByteArray all(reinterpret_cast<const char *>(&record), kChannelRecordSize);
    EXPECT_EQ(all.first(10), bytes);
    EXPECT_EQ(all.sliced(10), QByteArray(kChannelRecordSize - 10, '\0'));
}

TEST(BinaryChannelFile, SatelliteKilohertzRoundHalfToEven)
{
    // Values from 1000000 up are divided by 1000, and smaller ones pass through unchanged. Exact
    // halves go to the even result: 11836500 gives 11836 and 11837500 gives 11838. The largest
    // quint32 must still give 4294967.
    const struct {
        quint32 in, out;
    } cases[] = {
        {999999, 999999},  {1000000, 1000},   {11836499, 11836},      {11836501, 11837},
        {11836500, 11836}, {11837500, 11838}, {4294967295u, 4294967},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SatelliteFrequencyInMhz(c.in), c.out) << c.in;
}

TChannelRecord Loaded(quint8 tunerType, quint32 frequency)
{
    // Starting from ZeroChannelRecord means only the tuner type and frequency differ from an
    // all-zero record.
    TChannelRecord record = ZeroChannelRecord();
    record.Tuning.TunerType = tunerType;
    record.Tuning.Frequency = frequency;
    return record;
}

TEST(BinaryChannelFile, EmptyRecordIsSkippedUntouched)
{
    // Frequency 0 marks the record as empty, so nothing is normalised, not even Reserved2 or
    // Encrypted.
    TChannelRecord record = Loaded(1, 0);
    record.Tuning.VPID = 101;
    record.Tuning.Reserved2 = 9;
    EXPECT_FALSE(NormaliseBinaryRecord(record));
    EXPECT_EQ(record.Tuning.Encrypted, 0);
    EXPECT_EQ(record.Tuning.Reserved2, 9);
}

TEST(BinaryChannelFile, DiseqcRules)
{
    const struct {
        quint8 diseqc;
        quint16 value, orbit;
        quint8 diseqcAfter;
        quint16 valueAfter, orbitAfter;
    } cases[] = {
        {12, 5, 192, 3, 0, 192},  {10, 5, 192, 3, 0, 192},    {6, 5, 192, 6, 0, 192}, {0, 5, 192, 0, 0, 192},
        {7, 5, 192, 7, 5, 192},   {8, 130, 192, 8, 130, 130}, {8, 0, 192, 8, 0, 192}, {8, 192, 192, 8, 192, 192},
        {9, 5, 192, 9, 192, 192}, {9, 5, 0, 9, 0, 0}, // no position: the value becomes 0, satellites have no default
    };
    for (const auto &c : cases) {
        TChannelRecord record = Loaded(1, 11836);
        record.Tuning.DiseqC = c.diseqc;
        record.Tuning.DiSEqCValue = c.value;
        record.Tuning.OrbitalPos = c.orbit;
        ASSERT_TRUE(NormaliseBinaryRecord(record));
        EXPECT_EQ(record.Tuning.DiseqC, c.diseqcAfter) << int(c.diseqc);
        EXPECT_EQ(record.Tuning.DiSEqCValue, c.valueAfter) << int(c.diseqc);
        EXPECT_EQ(record.Tuning.OrbitalPos, c.orbitAfter) << int(c.diseqc);
    }
}

TEST(BinaryChannelFile, DefaultOrbitalPositionComesAfterDiseqc)
{
    TChannelRecord record = Loaded(0, 474);
    // The value is taken from OrbitalPos while it is still 0, and only then is the default 4000
    // filled in, so the value stays 0.
    record.Tuning.DiseqC = 9;
    ASSERT_TRUE(NormaliseBinaryRecord(record));
    EXPECT_EQ(record.Tuning.DiSEqCValue, 0);
    EXPECT_EQ(record.Tuning.OrbitalPos, 4000);
}

TEST(BinaryChannelFile, NormalisesFrequencyGroupReservedAndFlags)
{
    const struct {
        quint8 tuner;
        quint32 frequency, expected;
    } frequencies[] = {{1, 999999, 999999}, {1, 1000000, 1000}, {0, 1000000, 1000000}, {2, 11836500, 11836500}};
    for (const auto &c : frequencies) {
        TChannelRecord record = Loaded(c.tuner, c.frequency);
        ASSERT_TRUE(NormaliseBinaryRecord(record));
        EXPECT_EQ(record.Tuning.Frequency, c.expected) << int(c.tuner) << ' ' << c.frequency;
    }

    TChannelRecord record = Loaded(3, 500);
    auto *bytes = reinterpret_cast<unsigned char *>(&record);
    // These byte offsets must all come back zero, while Name, stored elsewhere, is kept.
    for (int offset : {2, 17, 22, 23, 25, 38, 39})
        bytes[offset] = 0xEE;
    record.Tuning.Group = 9;
    record.Tuning.VPID = 200;
    record.Tuning.Encrypted = 0x66;
    record.Name.setText("kept");
    ASSERT_TRUE(NormaliseBinaryRecord(record));
    for (int offset : {2, 17, 22, 23, 25, 38, 39})
        EXPECT_EQ(bytes[offset], 0) << offset;
    EXPECT_EQ(record.Tuning.Group, 0);
    // 0x66 becomes 0x6E because bit 0x08 is set. For tuner 3 the default position is 6000, and
    // group 9 is cleared.
    EXPECT_EQ(record.Tuning.Encrypted, 0x6E);
    EXPECT_EQ(record.Tuning.OrbitalPos, 6000);
    EXPECT_EQ(record.Name.text(), "kept");

    TChannelRecord group7 = Loaded(3, 500);
    // Group 7 survives where group 9 was cleared.
    group7.Tuning.Group = 7;
    ASSERT_TRUE(NormaliseBinaryRecord(group7));
    EXPECT_EQ(group7.Tuning.Group, 7);
}

} // namespace
