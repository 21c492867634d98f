#include "channels/TabSeparatedFile.h"

#include "channels/IniChannelFile.h"
#include "channels/IniText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TabSeparatedFile, ConvertsToIniText)
{
    const struct {
        const char *description;
        QByteArray text;
        const char *ini;
    } cases[] = {
        {"one data line", "Name\tFrequency\r\nZDF\t11836\r\n", "[Channel0]\r\nName=ZDF\r\nFrequency=11836\r\n"},
        {"LF and CR line ends", "A\tB\nx\ty\rz\n", "[Channel0]\r\nA=x\r\nB=y\r\n[Channel1]\r\nA=z\r\n"},
        {"empty line gives an empty section", "A\r\nx\r\n\r\ny\r\n",
         "[Channel0]\r\nA=x\r\n[Channel1]\r\n[Channel2]\r\nA=y\r\n"},
        {"empty names stay in place", "A\t\tC\r\n1\t2\t3\r\n", "[Channel0]\r\nA=1\r\n=2\r\nC=3\r\n"},
        {"final tab adds no name", "A\tB\t\r\n1\t2\r\n", "[Channel0]\r\nA=1\r\nB=2\r\n"},
        {"more values than names", "A\tB\r\n1\t2\r\n1\t2\t3\r\n", ""},
        {"empty header, then a value", "\r\n1\r\n", ""},
        {"header only", "A\tB\r\n", ""},
        {"empty file", "", ""},
        {"byte-order mark", "\xEF\xBB\xBFName\r\nx\r\n", "[Channel0]\r\nName=x\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TabSeparatedToIni(c.text).toStdString(), c.ini) << c.description;
}

TEST(TabSeparatedFile, WritesHeaderAndSignedNumbers)
{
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
    EXPECT_EQ(
        line.toStdString(),
        "R\tC\tN 1\t2\t0\t0\t0\t-2\t1\t-2147483648\t-1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\teng\t3\t0\t0\t0\t0\r\n");

    // Read back through the INI import: the signed numbers restore the fields.
    const TIniText ini = TIniText::parse(TabSeparatedToIni(TabSeparatedHeader() + line));
    const auto back = ReadIniChannel(*ini.section("Channel0"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Tuning.Frequency, 0xFFFFFFFEu);
    EXPECT_EQ(back->Tuning.Symbolrate, 0x80000000u);
    EXPECT_EQ(back->Tuning.AudioChannel, 3);
    EXPECT_EQ(back->Tuning.OrbitalPos, 5000);
    EXPECT_EQ(back->Name.text(), "N 1");
}

} // namespace
