/*
 * Tests reading channel lists from text, in two forms. The INI form has one [ChannelN] section per
 * channel; the tab-separated form has a header row. Both are read through ImportIniText,
 * ImportTabSeparatedText and ImportTextList, and LoadChannelList and SaveChannelList choose the
 * format by extension. The imports build roots, branches, categories, channels and tracks into a
 * ChannelTree, filling empty names from program texts and missing keys with defaults. Later tests
 * check that reading stays under a heap ceiling and that a list saved in each format loads back to
 * the same tree.
 */
#include "tree/TextListImport.h"

#include "../support/HeapMeter.h"
#include "../support/Records.h"
#include "../support/TempFolder.h"
#include "TreeTestSupport.h"
#include "channels/ProgramTexts.h"
#include "tree/ChannelListFile.h"

#include <QFile>

#include <cstring>

namespace {

class TextListImportTest : public TreeTest {
protected:
    // Builds one INI section whose header and keys each end in CRLF; for example, index 3 gives
    // [Channel3].
    static QByteArray Section(int index, const QByteArray &keys)
    {
        return "[Channel" + QByteArray::number(index) + "]\r\n" + keys + "\r\n";
    }

    // Each test gets its own folder: files are written with write and addressed with path.
    TTempFolder files;
};

TEST_F(TextListImportTest, ImportStopsAtTheFirstMissingOrEmptySection)
{
    // A complete channel except for its name, which each case appends.
    const QByteArray channel = "Root=R\r\nCategory=C\r\nFrequency=11836\r\nVPID=1\r\nName=";
    // Sections are read from Channel0 upward. Reading stops at the first number that has no
    // section or has Frequency 0, and a Channel0 without Frequency yields an empty list. Section
    // names ignore letter case and outer spaces, but the number must be written plainly. When a
    // name repeats, the later section replaces the earlier. In that case Root, Category and Name
    // fall back to Root, Standard and Channel, and with no VPID the channel lands under Audio.
    const struct {
        const char *description;
        QByteArray text;
        std::string outline;
    } cases[] = {
        {"gap after Channel1", Section(0, channel + "a") + Section(1, channel + "b") + Section(3, channel + "d"),
         "0 R\n  1 Video\n    3 C\n      5 a\n      5 b\n  2 Audio\n"},
        {"frequency 0", Section(0, channel + "a") + Section(1, "Frequency=0") + Section(2, channel + "c"),
         "0 R\n  1 Video\n    3 C\n      5 a\n  2 Audio\n"},
        {"no frequency key", Section(0, "Name=x") + Section(1, channel + "b"), ""},
        {"sections in any order", Section(1, channel + "b") + Section(0, channel + "a"),
         "0 R\n  1 Video\n    3 C\n      5 a\n      5 b\n  2 Audio\n"},
        {"repeated section: the later counts", Section(0, channel + "a") + Section(0, "Frequency=474\r\nTunerType=2"),
         "0 Root\n  1 Video\n  2 Audio\n    4 Standard\n      6 Channel\n"},
        {"names in any letter case, the later of one name counting",
         "[cHaNnEl1]\r\n" + channel + "b\r\n" + Section(0, channel + "x") + "[ CHANNEL0 ]\r\n" + channel + "a\r\n",
         "0 R\n  1 Video\n    3 C\n      5 a\n      5 b\n  2 Audio\n"},
        {"a number written otherwise names another section",
         Section(0, channel + "a") + "[Channel01]\r\n" + channel + "b\r\n[Channel+1]\r\n" + channel + "c\r\n",
         "0 R\n  1 Video\n    3 C\n      5 a\n  2 Audio\n"},
        {"a number beyond every section",
         Section(0, channel + "a") + Section(1, channel + "b") + "[Channel99999999999]\r\n" + channel + "x\r\n",
         "0 R\n  1 Video\n    3 C\n      5 a\n      5 b\n  2 Audio\n"},
        {"a byte-order mark after the first line belongs to the key",
         "[Channel0]\r\n\xEF\xBB\xBF"
         "Category=D\r\nRoot=R\r\nFrequency=11836\r\nVPID=1\r\nName=a",
         "0 R\n  1 Video\n    3 Standard\n      5 a\n  2 Audio\n"},
    };
    for (const auto &c : cases) {
        tree.clear();
        // Every case returns true even when nothing is read, so the outline alone tells what was
        // taken.
        EXPECT_TRUE(ImportIniText(c.text, tree)) << c.description;
        EXPECT_EQ(Outline(tree), c.outline) << c.description;
        // The import must leave the tree's update batch closed on every path.
        EXPECT_FALSE(tree.isUpdating());
    }
}

TEST_F(TextListImportTest, TracksJoinTheChannelBeforeThem)
{
    const QByteArray channel = "Frequency=11836\r\nVPID=101\r\nSID=5\r\nName=";
    // t1 and t2 share ch's frequency, VPID and SID, and carry Encrypted as 128 or as $80, the same
    // value in hex, so they become tracks of ch. The fourth section differs in SID, so it stays a
    // channel.
    ASSERT_TRUE(ImportIniText(Section(0, channel + "ch") + Section(1, channel + "t1\r\nEncrypted=128\r\nAPID=77")
                                  + Section(2, channel + "t2\r\nEncrypted=$80")
                                  + Section(3, "Frequency=11836\r\nVPID=101\r\nSID=6\r\nEncrypted=128\r\nName=other"),
                              tree));
    EXPECT_EQ(Outline(tree),
              "0 Root\n  1 Video\n    3 Standard\n      5 ch\n        7 t1\n        7 t2\n      5 other\n  2 Audio\n");
    // The path is root, Video, Standard, ch, t1, and the track keeps its own APID.
    EXPECT_EQ(NodeAt(tree, {0, 0, 0, 0, 0})->data.Tuning.APID, 77);
}

TEST_F(TextListImportTest, EmptyRootTakesTheProgramsSubstitute)
{
    // The empty Root takes this text. The empty Category and Name become (not defined) and
    // Channel, as the outline shows.
    SetProgramText(TProgramText::Root, QStringLiteral("Wurzel"));
    ImportIniText(Section(0, "Frequency=1\r\nRoot=\r\nCategory=\r\nName="), tree);
    // Reset before the check, so a failing expectation cannot leave the substitute set for later
    // tests.
    ResetProgramTexts();
    EXPECT_EQ(Outline(tree), "0 Wurzel\n  1 Video\n  2 Audio\n    4 (not defined)\n      6 Channel\n");
}

TEST_F(TextListImportTest, FilesByExtension)
{
    // Neither sample has a VPID, so its channel lands under Audio.
    const QByteArray ini = Section(0, "Frequency=11836\r\nName=ini");
    const QByteArray csv = "Name\tFrequency\r\ncsv\t11836\r\n";
    // Extensions match without regard to case, .txt files are told apart by content, and a leading
    // UTF-8 byte-order mark is skipped. An empty INI file fails, but one holding only a line break
    // reads as an empty list. A CSV with only its header fails, as does a row with more fields
    // than the header. Any other extension fails.
    const struct {
        const char *name;
        QByteArray bytes;
        bool read;
        const char *channel;
    } cases[] = {
        {"list.ini", ini, true, "ini"},
        {"LIST.INI", ini, true, "ini"},
        {"list.csv", csv, true, "csv"},
        {"list.txt", "\r\n" + ini, true, "ini"},
        {"list.TXT", csv, true, "csv"},
        {"list.ini", "\xEF\xBB\xBF" + ini, true, "ini"},
        {"list.csv", "\xEF\xBB\xBF" + csv, true, "csv"},
        {"list.ini", "", false, nullptr},
        {"list.ini", "\r\n", true, nullptr},
        {"list.csv", "Name\tFrequency\r\n", false, nullptr},
        {"list.csv", csv + "x\t1\t2\r\n", false, nullptr},
        {"list.in", ini, false, nullptr},
        {"list.c", csv, false, nullptr},
    };
    for (const auto &c : cases) {
        const QString path = files.write(c.name, c.bytes);
        tree.clear();
        EXPECT_EQ(ImportTextList(path, tree), c.read) << c.name << ' ' << c.bytes.toStdString();
        const TNode *channel = NodeAt(tree, {0, 1, 0, 0}); // no video PID: under Audio
        EXPECT_EQ(channel ? channel->data.Name.toStdString() : std::string(), c.channel ? c.channel : "") << c.name;
        // Removing the file lets the next case write one of the same name afresh.
        QFile::remove(path);
    }
    EXPECT_FALSE(ImportTextList(files.path("missing.ini"), tree));
}

TEST_F(TextListImportTest, LoadChannelListHandsTextToTheImport)
{
    int resets = 0;
    // The hook counts how often a load asks for search and sort to be reset.
    const TLoadHooks hooks{[&resets] { ++resets; }};
    EXPECT_EQ(LoadChannelList(files.write("a.ini", Section(0, "Frequency=1")), tree, hooks), TLoadOutcome::Loaded);
    EXPECT_EQ(LoadChannelList(files.write("b.csv", "just a header"), tree, hooks), TLoadOutcome::NotRead);
    // After the failed CSV load the tree is empty, so the list read from a.ini is gone as well.
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(resets, 0) << "text loads leave search and sort alone";
}

TEST_F(TextListImportTest, ColumnsInAnyOrderAndSubset)
{
    // Header names ignore case, unknown columns are skipped, and of two Name columns the later
    // wins. A short row takes defaults, quotes stay part of the name, and reading ends at the
    // empty line, so never is not imported.
    const QString path = files.write("cols.csv",
                                     "name\tfrequency\tAUDIOCHANNEL\tSatModulationSystem\tUnknown\tName\r\n"
                                     " spaced \t11836\t2\t9\tx\tlater\r\n"
                                     "\"quoted\"\t12000\r\n"
                                     "\r\n"
                                     "never\t12100\r\n");
    ASSERT_TRUE(ImportTextList(path, tree));
    EXPECT_EQ(Outline(tree), "0 Root\n  1 Video\n  2 Audio\n    4 Standard\n      6 later\n      6 \"quoted\"\n");
    // Symbolrate, LNB and LNBSelection are not in the file, so these are the defaults the import
    // fills in.
    const TTuningData &t = NodeAt(tree, {0, 1, 0, 0})->data.Tuning;
    EXPECT_EQ(t.AudioChannel, 2);
    EXPECT_EQ(t.Symbolrate, 22000u);
    EXPECT_EQ(t.LNB, 10600);
    EXPECT_EQ(t.LNBSelection, 1);
}

int ChannelCount(const ChannelTree &tree)
{
    int channels = 0;
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder())
        channels += IsChannelKind(node->kind);
    return channels;
}

// Shapes of text that took many times their size of memory, or time growing
// with the square of their size: each is read in a child process that ends
// as soon as it takes more of the heap than a reader may.
TEST_F(TextListImportTest, ReadersTakeAFewTimesTheirInput)
{
    // Half a megabyte copied into each of 1000 values would come to about 500 MiB, far over the
    // ceiling.
    const QByteArray longRest(512 * 1024, 'x');
    const struct {
        const char *description;
        bool ini;
        QByteArray text;
        int channels;
    } cases[] = {
        {"a long column name joined to every value", false,
         "Frequency\tName=" + longRest + "\r\n" + QByteArray("1\ta\r\n").repeated(1000), 1000},
        {"a header and a million empty lines", false, "Name\tFrequency\r\n" + QByteArray(1 << 20, '\n'), 0},
        {"half a million columns", false, QByteArray("[\t").repeated(1 << 19) + "\r\n1\r\n", 0},
        {"two hundred thousand columns of one name", false, QByteArray("Name\t").repeated(200000) + "\r\nx\r\n", 0},
        {"a third of a million empty sections", true, QByteArray("[]\n").repeated(350000), 0},
        {"sections of two names in turn", true, QByteArray("[a]\n[]\n").repeated(150000), 0},
        {"a third of a million keys", true, "[Channel0]\nFrequency=1\n" + QByteArray("a=\n").repeated(350000), 1},
        {"a million empty lines", true, "[Channel0]\nFrequency=1\n" + QByteArray(1 << 20, '\n'), 1},
        {"a key of a megabyte", true, "[Channel0]\n" + QByteArray(1 << 20, 'k') + "=1\nFrequency=1\n", 1},
        {"a value of a megabyte", true, "[Channel0]\nFrequency=1\nName=" + QByteArray(1 << 20, 'v') + "\n", 1},
    };
    for (const auto &c : cases) {
        // A channel makes four nodes more at most: its root, branches and category.
        const HeapMeter::TCeiling ceiling = HeapMeter::ReadingCeiling(c.text.size(), 5 * c.channels);
        // The lambda also checks the channel count, so a reader that gave up early fails as well.
        EXPECT_TRUE(HeapMeter::RunsWithin(ceiling, [&c] {
            ChannelTree list;
            const bool read = c.ini ? ImportIniText(c.text, list) : ImportTabSeparatedText(c.text, list);
            return read && ChannelCount(list) == c.channels;
        })) << c.description;
    }
}

// The same lists through every format: each reloads to the same tree.
class FormatRoundTrip : public TextListImportTest, public ::testing::WithParamInterface<const char *> {};

QByteArray SampleList()
{
    // The records stress each format. They carry flags beyond the encrypted bit and a frequency
    // with its top bit set. Names hold bytes outside ASCII and double quotes. There are language
    // codes, an AC3 track, and a track whose channel, lone, is not in the list.
    TChannelRecord pay = SatChannel("Astra 19.2E", "Pay TV", "Sky Cinema Premiere HD", 30);
    pay.Tuning.Encrypted |= kFlagEncrypted | 0x40;
    pay.Tuning.Polarity = 1;
    pay.Tuning.FEC = 0;
    pay.Tuning.DiseqC = 8;
    pay.Tuning.DiSEqCValue = 130;
    pay.Tuning.OrbitalPos = 130;
    pay.Tuning.Group = 7;
    SetLanguage("deu", pay.Tuning.Language);
    TChannelRecord cable = SatChannel("Kabel", "\xC4rger", "Caf\xE9 \"TV\"", 40);
    cable.Tuning.TunerType = 4;
    cable.Tuning.Frequency = 0x80000001;
    cable.Tuning.Symbolrate = 6900;
    cable.Tuning.Polarity = 3;
    cable.Tuning.OrbitalPos = 0;
    TChannelRecord track = AudioTrackOf(SatChannel("Astra 19.2E", "News", "Das Erste HD", 10), "Audiodeskription", 11);
    SetLanguage("mis", track.Tuning.Language);
    track.Tuning.AC3 = 1;
    return BinaryListBytes({SatChannel("Astra 19.2E", "News", "Das Erste HD", 10), track, pay,
                            RadioChannel("Astra 19.2E", "Radio", "DLF", 20),
                            AudioTrackOf(RadioChannel("Astra 19.2E", "Radio", "lone", 50), "lone", 70), cable});
}

TEST_P(FormatRoundTrip, ReloadsToTheSameTree)
{
    // The binary list is loaded first so that every format starts from the same tree image.
    ASSERT_EQ(LoadChannelList(files.write("original.dat", SampleList()), tree), TLoadOutcome::Loaded);
    const TTreeImage before = Image(tree);
    // Saving writes the selection, so everything is selected first.
    tree.selectAll();
    const QString path = files.path(GetParam());
    ASSERT_EQ(SaveChannelList(path, tree).outcome, TSaveSummary::Written);
    ASSERT_EQ(LoadChannelList(path, tree), TLoadOutcome::Loaded);
    EXPECT_EQ(Image(tree), before) << GetParam();
}

// The binary, INI and tab-separated formats in turn.
INSTANTIATE_TEST_SUITE_P(Formats, FormatRoundTrip, ::testing::Values("list.dat", "list.ini", "list.csv"));

TEST_F(TextListImportTest, ChainThroughEveryFormat)
{
    ASSERT_EQ(LoadChannelList(files.write("original.dat", SampleList()), tree), TLoadOutcome::Loaded);
    const TTreeImage before = Image(tree);
    // Each load replaces the tree with what the previous format wrote, so a loss anywhere in the
    // chain shows in every later step.
    for (const char *name : {"a.ini", "b.csv", "c.dat", "d.csv", "e.ini", "f.dat"}) {
        tree.selectAll();
        ASSERT_EQ(SaveChannelList(files.path(name), tree).outcome, TSaveSummary::Written);
        ASSERT_EQ(LoadChannelList(files.path(name), tree), TLoadOutcome::Loaded);
        EXPECT_EQ(Image(tree), before) << name;
    }
}

TEST_F(TextListImportTest, SelectionWithoutChannelsWritesAnEmptyTextFile)
{
    ImportIniText(Section(0, "Frequency=1"), tree);
    tree.clearSelection();
    // Only the root is selected, so the selection holds no channel.
    tree.setSelected(tree.topLevel(0), true);
    ASSERT_EQ(SaveChannelList(files.path("x.ini"), tree).outcome, TSaveSummary::Written);
    ASSERT_EQ(SaveChannelList(files.path("x.csv"), tree).outcome, TSaveSummary::Written);
    QFile ini(files.path("x.ini"));
    QFile csv(files.path("x.csv"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly) && csv.open(QIODevice::ReadOnly));
    // The INI file is empty, while the CSV keeps its header line.
    EXPECT_EQ(ini.readAll(), "");
    EXPECT_EQ(csv.readAll().count('\n'), 1) << "the header alone";
}

} // namespace
