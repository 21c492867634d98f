/*
 * Checks the channel INI reader and writer against exact text. ReadIniChannels turns a section's
 * keys into a TChannelRecord through a callback, AppendChannelField renders one field of a record
 * as text, and WriteIniChannel produces a whole section. The helpers put a [Channel0] header in
 * front of the keys, so each case lists only keys. A read field is judged by its written text, so
 * each case covers a reading rule and a writing rule together. The last test writes a full record,
 * reads it back and compares the raw record bytes.
 */
#include "channels/IniChannelFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The record of a one-section INI text.
std::optional<TChannelRecord> Read(const QByteArray &keys)
{
    // The callback overwrites read on each record, so read holds the last record of the text; it
    // stays empty when the reader passes no record, which the tests below treat as an ended
    // import.
    std::optional<TChannelRecord> read;
    ReadIniChannels("[Channel0]\r\n" + keys, [&read](const TChannelRecord &record) { read = record; });
    return read;
}

TChannelRecord ReadOk(const QByteArray &keys)
{
    const auto record = Read(keys);
    EXPECT_TRUE(record.has_value()) << keys.toStdString();
    // Falling back to the zero record lets the test go on after the failed expectation above, so
    // later fields still report their own mismatches.
    return record.value_or(ZeroChannelRecord());
}

std::string FieldText(const TChannelRecord &record, TChannelField field)
{
    // Starting from an empty array, text holds only what AppendChannelField adds for this one
    // field.
    QByteArray text;
    AppendChannelField(text, record, field);
    return text.toStdString();
}

TEST(IniChannelFile, MissingKeysTakeTheirDefaults)
{
    // Frequency is the only key given because a missing or zero frequency yields no record at all,
    // as the next test shows.
    const TChannelRecord record = ReadOk("Frequency=11836\r\n");
    const TTuningData &t = record.Tuning;
    EXPECT_EQ(t.TunerType, 1);
    EXPECT_EQ(t.Polarity, 0);
    EXPECT_EQ(t.Symbolrate, 22000u);
    EXPECT_EQ(t.FEC, 0);
    EXPECT_EQ(t.LNBSelection, 1);
    EXPECT_EQ(t.LNB, 10600);
    EXPECT_EQ(t.OrbitalPos, 0) << "satellites have no default position";
    EXPECT_EQ(t.Encrypted, 0);
    EXPECT_EQ(record.Root.text(), "Root");
    EXPECT_EQ(record.Category.text(), "Standard");
    EXPECT_EQ(record.Name.text(), "");
    EXPECT_EQ(record.FlagsCopy, 0);
}

TEST(IniChannelFile, FrequencyZeroOrMissingEndsTheImport)
{
    // 4294967296 is 2^32, and its low 32 bits are zero, so it ends the import just as Frequency=0
    // does; an empty or non-numeric value ends it too.
    for (const char *keys : {"", "Frequency=0\r\n", "Frequency=\r\n", "Frequency=abc\r\n", "Frequency=4294967296\r\n"})
        EXPECT_FALSE(Read(keys).has_value()) << keys;
    // 4294967297 is 2^32 + 1: the value is parsed as 64 bits and keeps its low 32, which gives 1;
    // -1 likewise keeps all 32 bits set, which gives 0xFFFFFFFF.
    EXPECT_EQ(ReadOk("Frequency=4294967297\r\nTunerType=0\r\n").Tuning.Frequency, 1u) << "low 32 bits of 64";
    EXPECT_EQ(ReadOk("Frequency=-1\r\nTunerType=0\r\n").Tuning.Frequency, 0xFFFFFFFFu);
}

TEST(IniChannelFile, ConversionsOfSingleKeys)
{
    // Each case reads keys and then renders one field, so written shows the stored value as the
    // writer renders it; for example, FEC is written one below what is stored, which is why a
    // missing FEC (stored 0) comes out as -1.
    const struct {
        const char *keys;
        TChannelField field;
        const char *written;
    } cases[] = {
        {"TunerType=1\r\nFrequency=11836000", TChannelField::Frequency, "11836"},
        {"TunerType=1\r\nFrequency=11836500", TChannelField::Frequency, "11836"},
        {"TunerType=1\r\nFrequency=11837500", TChannelField::Frequency, "11838"},
        {"TunerType=2\r\nFrequency=474000", TChannelField::Frequency, "474000"},
        {"Frequency=1\r\nPolarity=v", TChannelField::Polarity, "v"},
        {"Frequency=1\r\nPolarity=V", TChannelField::Polarity, "h"},
        {"Frequency=1\r\nPolarity=1", TChannelField::Polarity, "h"},
        {"Frequency=1\r\nTunerType=2\r\nPolarity=1", TChannelField::Polarity, "1"},
        {"Frequency=1\r\nTunerType=2\r\nPolarity=v", TChannelField::Polarity, "0"},
        {"Frequency=1", TChannelField::FEC, "-1"},
        {"Frequency=1\r\nFEC=-1", TChannelField::FEC, "-1"},
        {"Frequency=1\r\nFEC=3", TChannelField::FEC, "3"},
        {"Frequency=1\r\nFEC=2147483647", TChannelField::FEC, "-1"},
        {"Frequency=1\r\nAPID=0x1FF", TChannelField::APID, "511"},
        {"Frequency=1\r\nAPID=$1FF", TChannelField::APID, "511"},
        {"Frequency=1\r\nAPID=12abc", TChannelField::APID, "0"},
        {"Frequency=1\r\nAPID=-1", TChannelField::APID, "65535"},
        {"Frequency=1\r\nGroup=9", TChannelField::Group, "9"},
        {"Frequency=1\r\nLanguage=de", TChannelField::Language, "de"},
        {"Frequency=1\r\nLanguage=english", TChannelField::Language, "eng"},
        {"Frequency=1\r\ntunertype=0", TChannelField::OrbitalPos, "4000"},
        {"Frequency=1\r\nTUNERTYPE=4\r\nOrbitalPos=0", TChannelField::OrbitalPos, "7000"},
        {"Frequency=1\r\nTunerType=7", TChannelField::OrbitalPos, "0"},
        {"Frequency=1\r\nVPID=100", TChannelField::Encrypted, "8"},
        {"Frequency=1\r\nVPID=100\r\nAPID=8190\r\nEncrypted=129", TChannelField::Encrypted, "153"},
        {"Frequency=1\r\nAudiochannel=2", TChannelField::AudioChannel, "2"},
        {"Frequency=1\r\nRoot=", TChannelField::Root, ""},
        {"Frequency=1\r\nCategory=\"News\"", TChannelField::Category, "\"News\""},
    };
    // Worked rows: with TunerType 1, 11836000 comes out as 11836, and halves go to the even
    // neighbour (11836500 gives 11836, 11837500 gives 11838). Polarity matches only lower-case v,
    // so V and 1 both come out as h. APID takes hex after 0x or $, gives 0 for 12abc and wraps -1
    // to 65535. Language keeps three characters, and key names match in any letter case.
    for (const auto &c : cases) {
        const TChannelRecord record = ReadOk(c.keys);
        EXPECT_EQ(FieldText(record, c.field), c.written) << c.keys;
    }
}

TEST(IniChannelFile, DiseqcRulesOfTheTextImport)
{
    const struct {
        // Each case gives DiseqC and DiSEqCValue to the reader and the values the record holds
        // after: 10 and 12 are cleared together with their value, 7, 8 and 9 keep theirs, and 3
        // stays but loses the value 130.
        int diseqc, value, diseqcAfter, valueAfter;
    } cases[] = {
        {12, 130, 0, 0}, {10, 130, 0, 0}, {9, 130, 9, 130}, {8, 130, 8, 130}, {7, 5, 7, 5}, {3, 130, 3, 0},
    };
    for (const auto &c : cases) {
        // OrbitalPos=192 is given in every case so the last check can show that no DiseqC rule
        // moves it.
        const TChannelRecord record =
            ReadOk("Frequency=11836\r\nOrbitalPos=192\r\nDiseqC=" + QByteArray::number(c.diseqc)
                   + "\r\nDiSEqCValue=" + QByteArray::number(c.value));
        EXPECT_EQ(record.Tuning.DiseqC, c.diseqcAfter) << c.diseqc;
        EXPECT_EQ(record.Tuning.DiSEqCValue, c.valueAfter) << c.diseqc;
        EXPECT_EQ(record.Tuning.OrbitalPos, 192) << "no position change in the text import";
    }
}

TEST(IniChannelFile, LongNameFlowsBehindRootAndCategory)
{
    // The name has 31 characters and the record keeps 25 of them in Name; the test expects one
    // byte at Root.Text + 5, just past the five-character Astra, followed by the six characters
    // that did not fit.
    const TChannelRecord record =
        ReadOk("Frequency=1\r\nName=ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\r\nRoot=Astra\r\nCategory=News\r\n");
    EXPECT_EQ(record.Name.text(), "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_EQ(record.Root.text(), "Astra");
    EXPECT_EQ(QByteArray(record.Root.Text + 5, 7), QByteArray("\x06Z01234", 7));
    // A Root of 30 characters also keeps 25.
    EXPECT_EQ(ReadOk("Frequency=1\r\nRoot=" + QByteArray(30, 'r')).Root.text(), QByteArray(25, 'r'));
}

TEST(IniChannelFile, WritesOneSectionOf31Lines)
{
    TChannelRecord record = ZeroChannelRecord();
    TTuningData &t = record.Tuning;
    t.TunerType = 1;
    t.Frequency = 11836;
    t.Polarity = 1;
    t.Symbolrate = 27500;
    t.FEC = 4;
    t.APID = 102;
    t.VPID = 101;
    t.PMTPID = 100;
    t.PCRPID = 101;
    t.AC3 = 1;
    t.TelePID = 104;
    t.SID = 28106;
    t.StreamID = 1079;
    t.NetworkID = 1;
    t.LNBSelection = 2;
    t.LNB = 9750;
    t.DiseqC = 8;
    t.DiSEqCValue = 192;
    t.Encrypted = 0x19;
    t.SatModulation = 2;
    t.Group = 3;
    // Language holds three bytes, and the zero third byte ends its text, so it is written as de.
    std::memcpy(t.Language, "de\0", 3);
    t.EPGFlag = 1;
    t.Volume = 50;
    t.AudioChannel = 2;
    t.OrbitalPos = 192;
    record.Root.setText("Astra");
    // A tab, CR or LF cannot stand inside an INI line, and the writer puts a space for each, so
    // the CR LF becomes two spaces in Das Erste  HD.
    record.Name.setText("Das\tErste\r\nHD");
    record.Category.setText("News");

    QByteArray lines;
    // 7 becomes the number in the header [Channel7]; note that FEC 4 is written as 3, Polarity 1
    // as v and Encrypted 0x19 as 25.
    WriteIniChannel(record, 7, lines);
    EXPECT_EQ(lines.toStdString(),
              "[Channel7]\r\nTunerType=1\r\nFrequency=11836\r\nPolarity=v\r\nSymbolrate=27500\r\nFEC=3\r\n"
              "APID=102\r\nVPID=101\r\nPMTPID=100\r\nPCRPID=101\r\nAC3=1\r\nTelePID=104\r\nSID=28106\r\n"
              "StreamID=1079\r\nNetworkID=1\r\nLNB-Selection=2\r\nLNB=9750\r\nDiseqC=8\r\nDiSEqCValue=192\r\n"
              "Root=Astra\r\nName=Das Erste  HD\r\nCategory=News\r\nEncrypted=25\r\nSatModulation=2\r\nGroup=3\r\n"
              "Language=de\r\nEPGFlag=1\r\nVolume=50\r\nAudiochannel=2\r\nOrbitalPos=192\r\n\r\n");

    // What is written reads back to the same record, apart from the name's
    // characters that could not be written.
    TChannelRecord back = ReadOk(lines.sliced(lines.indexOf('\n') + 1));
    // The header line was cut off before reading because ReadOk adds its own [Channel0]; giving
    // the expected record the name as written lets the two records be compared byte for byte.
    record.Name.setText("Das Erste  HD");
    // Comparing kChannelRecordSize bytes checks every stored field at once, including fields that
    // no expectation above names.
    EXPECT_EQ(std::memcmp(&back, &record, kChannelRecordSize), 0);
}

} // namespace
