/*
 * Tests the tab-separated channel reader and writer. ReadTabSeparatedRecords takes a header line
 * of column names and then one data line per record, calls back with each record, and returns
 * whether the text was accepted. The tests capture its records either as short strings or as raw
 * bytes. One test holds the reader to the INI channel reader for the same name and value, and the
 * last test writes a record under TabSeparatedHeader and reads it back.
 */
#include "channels/TabSeparatedFile.h"

#include "channels/IniChannelFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The records read as "name:frequency" in file order, or "<rejected>".
std::string Outcome(QByteArrayView text)
{
    std::string outcome;
    // Records already passed to the callback are discarded when the read fails, so a rejected text
    // never shows partial output.
    const bool read = ReadTabSeparatedRecords(text, [&outcome](const TChannelRecord &record) {
        if (!outcome.empty())
            outcome += ' ';
        outcome += record.Name.text().toStdString() + ':' + std::to_string(record.Tuning.Frequency);
    });
    return read ? outcome : "<rejected>";
}

// The outcomes the earlier reading gave, which turned the text into INI lines
// "name=value", a section per data line, and read those.
TEST(TabSeparatedFile, ReadsEachValueAsTheIniLineOfItsColumn)
{
    // Worked rows: a repeated column name takes the later value when a line reaches it, so a, 1, b
    // gives b, while c, 2 stops before it. A frequency of 0 or an empty line ends the records, but
    // a later line with more values than names still rejects the whole text. A header with no data
    // line is rejected, while an empty header followed by an empty line is accepted with no
    // records.
    const struct {
        const char *description;
        QByteArray text;
        const char *outcome;
    } cases[] = {
        {"one data line", "Name\tFrequency\r\nZDF\t11836\r\n", "ZDF:11836"},
        {"columns in any order, any letter case, unknown ones ignored",
         "frequency\tUnknown\tSatModulationSystem\tNAME\r\n11836\tx\t9\tZDF\r\n", "ZDF:11836"},
        {"a later column of the same name counts where the line reaches it",
         "Name\tFrequency\tname\r\na\t1\tb\r\nc\t2\r\n", "b:1 c:2"},
        {"fewer values: the rest take their defaults", "Frequency\tName\r\n1\r\n", ":1"},
        {"values trimmed of spaces and control characters, quotes kept",
         "Name\tFrequency\r\n \x01\"a b\" \x7f \t 12 \r\n", "\"a b\" \x7f:12"},
        {"bytes above 0x7F are text", "Name\tFrequency\r\n \xE4\xA0\xFF \t1\r\n", "\xE4\xA0\xFF:1"},
        {"CR LF, LF and CR line ends", "Name\tFrequency\ra\t1\nb\t2\r\nc\t3\n", "a:1 b:2 c:3"},
        {"LF CR is two line ends: the empty line between ends the records", "Name\tFrequency\na\t1\n\rb\t2\n", "a:1"},
        {"frequency 0 ends the records", "Name\tFrequency\r\na\t1\r\nb\t0\r\nc\t3\r\n", "a:1"},
        {"a final tab adds no value", "Name\tFrequency\r\na\t1\t\r\n", "a:1"},
        {"more values than names", "Name\tFrequency\r\na\t1\r\nb\t2\tx\r\n", "<rejected>"},
        {"more values than names after the records ended", "Name\tFrequency\r\na\t1\r\n\r\nb\t2\tx\r\n", "<rejected>"},
        {"empty header, empty line", "\r\n\r\n", ""},
        {"empty header, then a value", "\r\n1\r\n", "<rejected>"},
        {"header only", "Name\tFrequency\r\n", "<rejected>"},
        {"empty text", "", "<rejected>"},
        {"byte-order mark", "\xEF\xBB\xBFName\tFrequency\r\na\t1\r\n", "a:1"},
        {"byte-order mark only", "\xEF\xBB\xBF", "<rejected>"},
        {"a zero byte ends the text", QByteArray("Name\tFrequency\r\na\t1\0\tx\ty\r\n", 26), "a:1"},
        {"a name starting with ';' is a comment", ";Name\tFrequency\r\na\t1\r\n", ":1"},
        {"the first '=' of a name ends the key", "Name=pre \tFrequency\r\n a \t1\r\n", "pre = a:1"},
        {"'[' before a value ending in ']' starts another section for the rest of the line",
         "Frequency\t[x\tName\r\n1\ty] \ta\r\n2\ty\tb\r\n", ":1 b:2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Outcome(c.text), c.outcome) << c.description;
}

// The first record of a text, as the bytes of the record, or "<none>".
template <typename Read>
std::string FirstRecord(Read read)
{
    std::string first = "<none>";
    read([&first](const TChannelRecord &record) {
        if (first == "<none>")
            first.assign(reinterpret_cast<const char *>(&record), sizeof record);
    });
    return first;
}

// A column name holding "=" joins its rest to each value, however long the
// rest: the record is the one the INI line "name=value" gives.
TEST(TabSeparatedFile, ARestOfAnyLengthReadsAsTheIniLine)
{
    // 7 keys, 6 lengths and 2 fills make 84 comparisons; the fill 0 makes the rest all digits, so
    // numeric keys meet both digits and letters.
    for (const char *key : {"Name", "Root", "Category", "Language", "Polarity", "FEC", "Frequency"}) {
        for (const int length : {0, 24, 72, 73, 74, 300}) {
            for (const char fill : {'x', '0'}) {
                const QByteArray name = QByteArray(key) + '=' + QByteArray(length, fill);
                // Frequency and TunerType come first in both forms, so the key under test is read
                // with the same tuner type either way.
                const QByteArray tabSeparated = "Frequency\tTunerType\t" + name + "\r\n11836\t1\tv\r\n";
                const QByteArray ini = "[Channel0]\r\nFrequency=11836\r\nTunerType=1\r\n" + name + "=v\r\n";
                EXPECT_EQ(FirstRecord([&](auto onRecord) { ReadTabSeparatedRecords(tabSeparated, onRecord); }),
                          FirstRecord([&](auto onRecord) { ReadIniChannels(ini, onRecord); }))
                    << name.toStdString();
            }
        }
    }
}

TEST(TabSeparatedFile, WritesHeaderAndSignedNumbers)
{
    // The header has 30 columns and ends with CR LF, like each data line.
    EXPECT_EQ(TabSeparatedHeader().toStdString(),
              "Root\tCategory\tName\tTunerType\tDiseqC\tLNB-Selection\tLNB\tFrequency\tPolarity\tSymbolrate\tFEC\t"
              "APID\tVPID\tPMTPID\tPCRPID\tAC3\tTelePID\tSID\tStreamID\tEncrypted\tNetworkID\tSatModulation\t"
              "SatModulationSystem\tGroup\tLanguage\tAudioChannel\tEPGFlag\tVolume\tOrbitalPos\tDiSEqCValue\r\n");

    TChannelRecord record = ZeroChannelRecord();
    record.Tuning.TunerType = 2;
    record.Tuning.Frequency = 0xFFFFFFFE;
    record.Tuning.Symbolrate = 0x80000000;
    record.Tuning.Polarity = 1;
    record.Tuning.AudioChannel = 3;
    std::memcpy(record.Tuning.Language, "eng", 3);
    record.Root.setText("R");
    record.Category.setText("C");
    record.Name.setText("N\t1");
    QByteArray line;
    WriteTabSeparatedChannel(record, line);
    // Unsigned fields are written as signed 32-bit numbers, so 0xFFFFFFFE becomes -2 and
    // 0x80000000 becomes -2147483648; the stored FEC 0 is written as -1 and the tab in the name as
    // a space.
    EXPECT_EQ(
        line.toStdString(),
        "R\tC\tN 1\t2\t0\t0\t0\t-2\t1\t-2147483648\t-1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\teng\t3\t0\t0\t0\t0\r\n");

    // Read back: the signed numbers restore the fields.
    std::vector<TChannelRecord> records;
    // Reading under the header's own columns turns -2 and -2147483648 back into the unsigned
    // values they were written from.
    ASSERT_TRUE(ReadTabSeparatedRecords(TabSeparatedHeader() + line,
                                        [&records](const TChannelRecord &read) { records.push_back(read); }));
    ASSERT_EQ(records.size(), 1u);
    const TChannelRecord *back = &records.front();
    EXPECT_EQ(back->Tuning.Frequency, 0xFFFFFFFEu);
    EXPECT_EQ(back->Tuning.Symbolrate, 0x80000000u);
    EXPECT_EQ(back->Tuning.AudioChannel, 3);
    // OrbitalPos is written as 0 but reads back as 5000, the position the reader gives a record of
    // TunerType 2 that has none.
    EXPECT_EQ(back->Tuning.OrbitalPos, 5000);
    EXPECT_EQ(back->Name.text(), "N 1");
}

} // namespace
