/*
 * Tests reading and writing channel list files with a tree: how a file name picks the text or
 * binary format, and that a binary header wins over the name. It also covers how loading empties
 * and refills the tree, how audio-track records join channels, and how short or failing input ends
 * a load. The save tests check which nodes are written, exact record bytes, name cuts, root and
 * category taken from ancestors, grouping, counts and round trips through every format. The
 * fixture writes inputs into a temporary folder and splits saved binary files back into records.
 * The last test drives TListLoad's split between read and finish.
 */
#include "tree/ChannelListFile.h"

#include "../support/Records.h"
#include "../support/TempFolder.h"
#include "TreeTestSupport.h"
#include "channels/FileError.h"
#include "channels/ProgramTexts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstring>
#include <tuple>

namespace {

// Fixture pairing the inherited tree with a temporary folder; files one helper writes, the others
// read back by path.
class ChannelListFileTest : public TreeTest {
protected:
    // Loads the bytes as a binary list into the test's tree.
    TLoadOutcome Load(const QByteArray &bytes) { return LoadChannelList(files.write("load.dat", bytes), tree); }

    // Saves every node of the test's tree and returns the file's bytes.
    QByteArray SaveAll()
    {
        // SaveChannelList writes only selected nodes, so everything is selected first.
        tree.selectAll();
        const QString path = files.path("save.dat");
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_EQ(SaveChannelList(path, tree).outcome, TSaveSummary::Written);
        return TTempFolder::read(path);
    }

    // Splits a saved binary file into records at fixed steps after the header; a file of header
    // plus two records yields two.
    static std::vector<TChannelRecord> Records(const QByteArray &file)
    {
        std::vector<TChannelRecord> records;
        for (qsizetype offset = kBinaryHeaderSize; offset < file.size(); offset += kChannelRecordSize)
            records.push_back(RecordFromBytes(file.sliced(offset)));
        return records;
    }

    // One "root/category/name" string per record, in file order, so saved order and placement
    // compare as a single vector.
    static std::vector<std::string> Names(const std::vector<TChannelRecord> &records)
    {
        std::vector<std::string> names;
        for (const TChannelRecord &record : records)
            names.push_back(
                (record.Root.text() + '/' + record.Category.text() + '/' + record.Name.text()).toStdString());
        return names;
    }

    TTempFolder files;
};

TEST(ChannelListFileNames, TextOrBinaryByExtension)
{
    // The writer follows the loader's rule; a piece of a text extension, which
    // the text loader cannot read, is written binary.
    const struct {
        const char *name;
        bool text;
        TSaveFormat save;
    } cases[] = {
        {"list.ini", true, TSaveFormat::Ini},
        {"list.csv", true, TSaveFormat::TabSeparated},
        {"list.txt", true, TSaveFormat::Ini},
        {"list.TXT", true, TSaveFormat::Ini},
        {"list.CSV", true, TSaveFormat::TabSeparated},
        {"list.Ini", true, TSaveFormat::Ini},
        {"a.b.ini", true, TSaveFormat::Ini},
        {"list.in", true, TSaveFormat::Binary},
        {"list.c", true, TSaveFormat::Binary},
        {"list.dat", false, TSaveFormat::Binary},
        {"list.csv.dat", false, TSaveFormat::Binary},
        {"channels", false, TSaveFormat::Binary},
        {"folder.ini/channels", false, TSaveFormat::Binary},
        {"list.inix", false, TSaveFormat::Binary},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(IsTextListFileName(name), c.text) << c.name;
        EXPECT_EQ(SaveFormatForFileName(name), c.save) << c.name;
    }
}

TEST_F(ChannelListFileTest, LoadEmptiesTheTreeFirstWhateverFollows)
{
    const QByteArray valid = BinaryListBytes({SatChannel("R", "C", "n")});
    // Missing files and a folder report Missing. A bad, truncated or older header reports
    // WrongHeader, and a header without records loads an empty list. The old-version bytes pass
    // their length because they hold a zero byte, where the C-string constructor would stop.
    const struct {
        const char *description;
        QString path;
        TLoadOutcome outcome;
    } cases[] = {
        {"missing", files.path("missing.dat"), TLoadOutcome::Missing},
        {"folder", QDir::tempPath(), TLoadOutcome::Missing},
        {"wrong header",
         files.write("bad.dat",
                     "\x05"
                     "B2C2\x01\x08"),
         TLoadOutcome::WrongHeader},
        {"too short",
         files.write("short.dat",
                     "\x04"
                     "B2C2\x01"),
         TLoadOutcome::WrongHeader},
        {"old version",
         files.write("old.dat",
                     QByteArray("\x04"
                                "B2C2\x00\x07",
                                7)),
         TLoadOutcome::WrongHeader},
        {"header only", files.write("empty.dat", BinaryFileHeader()), TLoadOutcome::Loaded},
    };
    for (const auto &c : cases) {
        // Each case starts from a filled tree with a focused node, so emptying and focus clearing
        // are visible.
        ASSERT_EQ(Load(valid), TLoadOutcome::Loaded);
        ASSERT_FALSE(tree.isEmpty());
        tree.setFocusedNode(tree.topLevel(0));
        // Whatever the outcome, the tree ends empty, focus cleared and its update bracket closed,
        // so a failed load leaves neither the old list nor a stale focus.
        EXPECT_EQ(LoadChannelList(c.path, tree), c.outcome) << c.description;
        EXPECT_TRUE(tree.isEmpty()) << c.description;
        EXPECT_EQ(tree.focusedNode(), nullptr);
        EXPECT_FALSE(tree.isUpdating());
    }
}

TEST_F(ChannelListFileTest, SearchAndSortAreResetOnlyBeforeABinaryRead)
{
    int resets = 0;
    // The hook counts its calls; the progression 0, 1, 2, 2, 3 shows it runs once per attempt at a
    // binary read, even a rejected one, and not for a missing file or a text read.
    const TLoadHooks hooks{[&resets] { ++resets; }};
    LoadChannelList(files.path("missing.dat"), tree, hooks);
    EXPECT_EQ(resets, 0);
    LoadChannelList(files.write("bad.dat", "nothing"), tree, hooks);
    EXPECT_EQ(resets, 1) << "a rejected binary file resets them too";
    LoadChannelList(files.write("good.dat", BinaryListBytes({SatChannel("R", "C", "n")})), tree, hooks);
    EXPECT_EQ(resets, 2);
    LoadChannelList(files.write("text.csv", "Name\tFrequency\r\nn\t11836\r\n"), tree, hooks);
    EXPECT_EQ(resets, 2) << "not before a text read";
    LoadChannelList(files.write("binary.CSV", BinaryListBytes({SatChannel("R", "C", "n")})), tree, hooks);
    EXPECT_EQ(resets, 3) << "a binary list under a text name is a binary read";
}

TEST_F(ChannelListFileTest, TheBinaryHeaderDecidesBeforeTheName)
{
    // Lists written under these names before the writer followed the loader's
    // rule, or by another program.
    const QByteArray list = BinaryListBytes({SatChannel("R", "C", "n")});
    // Names the text rule, or a piece of a text extension, would route elsewhere; the binary
    // header still makes each load as the same one-channel tree.
    for (const char *name : {"old.CSV", "old.ini", "old.txt", "old.in", "old.c", "old.tx"}) {
        EXPECT_EQ(LoadChannelList(files.write(name, list), tree), TLoadOutcome::Loaded) << name;
        EXPECT_EQ(Outline(tree), "0 R\n  1 Video\n    3 C\n      5 n\n  2 Audio\n") << name;
    }
    // A ".in" name with INI-like content goes to the text loader, which reports NotRead.
    EXPECT_EQ(LoadChannelList(files.write("piece.in", "[Channel0]\r\nFrequency=1\r\n"), tree), TLoadOutcome::NotRead)
        << "other files of a text name keep going to the text loader";
}

TEST_F(ChannelListFileTest, AudioTracksJoinTheChannelBeforeThem)
{
    TChannelRecord channel = SatChannel("R", "C", "ch", 10);
    // Shares the channel's SID; only its zero frequency sets it apart.
    TChannelRecord empty = SatChannel("R", "C", "empty", 10);
    empty.Tuning.Frequency = 0;
    TChannelRecord another = SatChannel("R", "C", "other", 11);
    // A track before any channel becomes a channel itself, and t1 and t2 join ch across the
    // skipped record. The track with SID 11 follows a channel with SID 10 and becomes a channel;
    // t3, also SID 11, joins it.
    ASSERT_EQ(Load(BinaryListBytes({
                  AudioTrackOf(channel, "first in file", 50),
                  channel,
                  AudioTrackOf(channel, "t1", 51),
                  empty, // skipped without breaking the link
                  AudioTrackOf(channel, "t2", 52),
                  AudioTrackOf(another, "other sid", 53),
                  AudioTrackOf(another, "t3", 54),
              })),
              TLoadOutcome::Loaded);
    EXPECT_EQ(Outline(tree),
              "0 R\n  1 Video\n    3 C\n"
              "      5 first in file\n"
              "      5 ch\n        7 t1\n        7 t2\n"
              "      5 other sid\n        7 t3\n"
              "  2 Audio\n");
    EXPECT_TRUE(NodeAt(tree, {0, 0, 0, 0})->data.Tuning.Encrypted & kFlagAudioTrack)
        << "a track that became a channel keeps its bit until it is written";
}

TEST_F(ChannelListFileTest, ShortLastRecordReadsMissingBytesAsZero)
{
    TChannelRecord tail = SatChannel("Other", "Other", "Other");
    tail.Tuning.Frequency = 474;
    tail.Tuning.TunerType = 2;
    // Keeps only the first 40 bytes of the second record, so the file ends inside it.
    const QByteArray bytes = BinaryListBytes({SatChannel("R", "C", "first"), tail}).chopped(kChannelRecordSize - 40);
    ASSERT_EQ(Load(bytes), TLoadOutcome::Loaded);
    // The piece holds tuning data only: its texts are empty, not the first record's.
    EXPECT_EQ(Outline(tree),
              "0 R\n  1 Video\n    3 C\n      5 first\n  2 Audio\n"
              "0 Root\n  1 Video\n    3 (not defined)\n      5 Channel\n  2 Audio\n");
    // The frequency within those 40 bytes survives while the names fall back to the defaults
    // above.
    EXPECT_EQ(NodeAt(tree, {1, 0, 0, 0})->data.Tuning.Frequency, 474u);
}

TEST_F(ChannelListFileTest, ReadErrorEndsTheLoadWithAFileError)
{
    // A device that fails after the header and one record.
    class FailingDevice : public QBuffer {
    public:
        using QBuffer::QBuffer;

    protected:
        // Delivers data only up to the end of the first record and fails every later read, so
        // reading the second record hits the error.
        qint64 readData(char *data, qint64 size) override
        {
            if (pos() >= kBinaryHeaderSize + kChannelRecordSize)
                return -1;
            // A read spanning the boundary is clamped to end at it, so the first record arrives
            // whole.
            return QBuffer::readData(data, std::min<qint64>(size, kBinaryHeaderSize + kChannelRecordSize - pos()));
        }
    };
    QByteArray bytes = BinaryListBytes({SatChannel("R", "C", "a"), SatChannel("R", "C", "b")});
    FailingDevice device(&bytes);
    device.open(QIODevice::ReadOnly);
    // The failure surfaces as TFileError, and the tree's update bracket is closed despite the
    // throw.
    EXPECT_THROW(ReadBinaryChannelList(device, tree), TFileError);
    EXPECT_FALSE(tree.isUpdating());
}

TEST_F(ChannelListFileTest, SaveWithoutSelectionWritesNothing)
{
    Load(BinaryListBytes({SatChannel("R", "C", "n")}));
    // Without a selection nothing is written: an existing file keeps its bytes and no new file
    // appears.
    tree.clearSelection();
    const QString existing = files.write("existing.dat", "keep me");
    EXPECT_EQ(SaveChannelList(existing, tree).outcome, TSaveSummary::NothingSelected);
    EXPECT_EQ(TTempFolder::read(existing), "keep me");
    EXPECT_EQ(SaveChannelList(files.path("new.dat"), tree).outcome, TSaveSummary::NothingSelected);
    EXPECT_FALSE(QFile::exists(files.path("new.dat")));

    tree.selectAll();
    // A path ending in a slash names no file and reports NoFileName, even with everything
    // selected.
    EXPECT_EQ(SaveChannelList(files.path("folder/"), tree).outcome, TSaveSummary::NoFileName);
}

TEST_F(ChannelListFileTest, SaveWritesChannelAndTrackRecords)
{
    TChannelRecord channel = SatChannel("Astra", "News", "ZDF", 10);
    channel.Tuning.Encrypted = 0x5B; // carries the bits the editor does not interpret
    SetLanguage("deu", channel.Tuning.Language);
    channel.Tuning.AC3 = 0;
    // The track copies the channel, so it differs only where set below; its PMTPID change must not
    // reach the file.
    TChannelRecord track = AudioTrackOf(channel, "ZDF eng", 120);
    SetLanguage("eng", track.Tuning.Language);
    track.Tuning.AC3 = 1;
    track.Tuning.Encrypted = 0x91;
    track.Tuning.PMTPID = 999; // a track's own tuning apart from its audio stream is not written
    ASSERT_EQ(Load(BinaryListBytes({channel, track})), TLoadOutcome::Loaded);

    const QByteArray file = SaveAll();
    // Header plus exactly two records: the track is written as its own record right after its
    // channel.
    ASSERT_EQ(file.size(), kBinaryHeaderSize + 2 * kChannelRecordSize);
    EXPECT_EQ(file.first(kBinaryHeaderSize), BinaryFileHeader());
    const std::vector<TChannelRecord> records = Records(file);

    // Built from a zero record, so every byte not set here must be zero in the written channel;
    // FlagsCopy mirrors the flags.
    TChannelRecord expectedChannel = ZeroChannelRecord();
    expectedChannel.Tuning = channel.Tuning;
    expectedChannel.Root.setText("Astra");
    expectedChannel.Category.setText("News");
    expectedChannel.Name.setText("ZDF");
    expectedChannel.FlagsCopy = 0x5B;
    EXPECT_EQ(RecordBytes(records[0]), RecordBytes(expectedChannel));

    // The written track takes the channel's whole tuning and changes only APID, language, AC3 and
    // flags, which is why PMTPID 999 is absent.
    TChannelRecord expectedTrack = expectedChannel;
    expectedTrack.Name.setText("ZDF eng");
    expectedTrack.Tuning.APID = 120;
    SetLanguage("eng", expectedTrack.Tuning.Language);
    expectedTrack.Tuning.AC3 = 1;
    expectedTrack.Tuning.Encrypted = 0x99; // the load added the video bit for the valid video PID
    expectedTrack.FlagsCopy = 0x99;
    EXPECT_EQ(RecordBytes(records[1]), RecordBytes(expectedTrack));
}

TEST_F(ChannelListFileTest, ChannelFlagsLoseTheTrackBitOnSave)
{
    TChannelRecord lone = AudioTrackOf(SatChannel("R", "C", "lone"), "lone", 77);
    ASSERT_EQ(Load(BinaryListBytes({lone})), TLoadOutcome::Loaded);
    const std::vector<TChannelRecord> records = Records(SaveAll());
    ASSERT_EQ(records.size(), 1u);
    // Loaded as a channel because no channel precedes it, the record keeps its track bit in
    // memory. It is written without that bit, and FlagsCopy matches the cleaned flags.
    EXPECT_EQ(records[0].Tuning.Encrypted, lone.Tuning.Encrypted & ~kFlagAudioTrack);
    EXPECT_EQ(records[0].FlagsCopy, records[0].Tuning.Encrypted);
}

TEST_F(ChannelListFileTest, SaveCutsLongNamesTo25Bytes)
{
    Load(BinaryListBytes({SatChannel("R", "C", "n")}));
    // A 35-character channel name and a 30-character root, set directly on the nodes; both are cut
    // to their first 25 bytes.
    NodeAt(tree, {0, 0, 0, 0})->data.Name = QStringLiteral("A name much longer than twenty-five");
    NodeAt(tree, {0})->data.Name = QString(30, QLatin1Char('r'));
    const std::vector<TChannelRecord> records = Records(SaveAll());
    EXPECT_EQ(records[0].Name.text(), "A name much longer than t");
    EXPECT_EQ(records[0].Root.text(), QByteArray(25, 'r'));
}

TEST_F(ChannelListFileTest, SaveTakesRootAndCategoryFromTheRealAncestors)
{
    // Channels and tracks at unusual depths, as moves of mixed kinds leave them.
    TNode *root = AddNode(tree, nullptr, nkRoot, "Astra");
    TNode *branch = AddNode(tree, root, nkVideoBranch, "Video");
    TNode *category = AddNode(tree, branch, nkVideoCategory, "News");
    TNode *channel = AddNode(tree, category, nkVideoChannel, "ZDF");
    AddNode(tree, channel, nkVideoChannel, "under a channel");
    AddNode(tree, branch, nkVideoChannel, "under a branch");
    AddNode(tree, AddNode(tree, root, nkVideoChannel, "under a root"), nkAudioTrack, "its track");
    AddNode(tree, nullptr, nkVideoChannel, "top level");
    // Every node gets a nonzero frequency, since a zero frequency is what the loader skips.
    for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder())
        node->data.Tuning.Frequency = 11836;

    // The category comes from the nearest ancestor above the channel: the parent channel, the
    // branch or the root itself. So a channel under the root repeats the root's name, and its
    // track takes its channel's root and category. A top-level channel has neither.
    EXPECT_EQ(Names(Records(SaveAll())),
              (std::vector<std::string>{"Astra/News/ZDF", "Astra/ZDF/under a channel", "Astra/Video/under a branch",
                                        "Astra/Astra/under a root", "Astra/Astra/its track", "//top level"}));
}

TEST_F(ChannelListFileTest, SaveAndReloadGroupsTheChannels)
{
    const TChannelRecord a1 = SatChannel("A", "X", "a1", 1);
    // Loaded out of order: a radio first, roots and categories interleaved, and a track after its
    // channel.
    ASSERT_EQ(Load(BinaryListBytes({
                  RadioChannel("A", "X", "radio", 2),
                  a1,
                  SatChannel("B", "Y", "b1", 3),
                  SatChannel("A", "Z", "a2", 4),
                  AudioTrackOf(SatChannel("A", "Z", "a2", 4), "a2 track", 99),
                  SatChannel("A", "X", "a3", 5),
                  RadioChannel("A", "Z", "radio2", 6),
              })),
              TLoadOutcome::Loaded);
    const QByteArray saved = SaveAll();
    // Saving groups by root in tree order, video before audio within a root, categories in order
    // and each track after its channel, whatever order the load met them in.
    EXPECT_EQ(
        Names(Records(saved)),
        (std::vector<std::string>{"A/X/a1", "A/X/a3", "A/Z/a2", "A/Z/a2 track", "A/X/radio", "A/Z/radio2", "B/Y/b1"}));

    // Reloading the saved file gives the same tree, and saving it again the same bytes.
    const std::string outline = Outline(tree);
    ASSERT_EQ(Load(saved), TLoadOutcome::Loaded);
    EXPECT_EQ(Outline(tree), outline);
    // Reloading the saved bytes and saving again reproduces them, so the saved layout is stable.
    EXPECT_EQ(SaveAll(), saved);
}

TEST_F(ChannelListFileTest, EveryFileTheEditorWritesLoadsBack)
{
    TChannelRecord encrypted = SatChannel("Astra 19.2E", "Pay TV", "Sky Cinema Premiere HD", 30);
    encrypted.Tuning.Encrypted |= kFlagEncrypted | 0x40;
    encrypted.Tuning.DiseqC = 8;
    encrypted.Tuning.DiSEqCValue = 130;
    encrypted.Tuning.OrbitalPos = 130;
    TChannelRecord cable = SatChannel("Kabel", "\xC4rger", "Cable \xE9", 40);
    cable.Tuning.TunerType = 4;
    cable.Tuning.Frequency = 346;
    cable.Tuning.Symbolrate = 6900;
    cable.Tuning.OrbitalPos = 0;
    // A track with no channel before it, which loads as a channel carrying the track bit.
    TChannelRecord loneTrack = AudioTrackOf(RadioChannel("Astra 19.2E", "Radio", "lone", 50), "lone", 70);
    const QByteArray original = BinaryListBytes(
        {SatChannel("Astra 19.2E", "News", "Das Erste HD", 10),
         AudioTrackOf(SatChannel("Astra 19.2E", "News", "Das Erste HD", 10), "Das Erste Audiodeskriptio", 11),
         encrypted, RadioChannel("Astra 19.2E", "Radio", "DLF", 20), loneTrack, cable});
    ASSERT_EQ(Load(original), TLoadOutcome::Loaded);
    const TTreeImage before = Image(tree);

    const QByteArray binary = BinaryFileHeader(), ini = "[Channel0]\r\n", tabs = "Root\t";
    // Each case pairs a name with the first bytes the chosen format must write. "x.in", "x.c" and
    // "x.tx" are written binary, and the header then makes the loader read them as binary.
    const struct {
        const char *name;
        QByteArray start;
    } cases[] = {
        {"x.dat", binary}, {"x", binary},    {"x.DAT", binary}, {"x.ini", ini},           {"x.INI", ini},
        {"x.Csv", tabs},   {"x.TXT", ini},   {"x.txt", ini},    {"x.in", binary},         {"x.c", binary},
        {"x.tx", binary},  {"a.b.ini", ini}, {"a.b.CSV", tabs}, {"list.csv.dat", binary}, {"list.dat.txt", ini},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reloads the original each time, because the previous case's load replaced the tree with
        // what it read back.
        ASSERT_EQ(Load(original), TLoadOutcome::Loaded);
        tree.selectAll();
        const QString path = files.path(c.name);
        ASSERT_EQ(SaveChannelList(path, tree).outcome, TSaveSummary::Written);
        EXPECT_TRUE(TTempFolder::read(path).startsWith(c.start));
        EXPECT_EQ(LoadChannelList(path, tree), TLoadOutcome::Loaded);
        // Every format must give back the same tree, so a field that a format drops would show
        // here.
        EXPECT_EQ(Image(tree), before);
    }
}

TEST_F(ChannelListFileTest, EmptyRootsAndCategoriesDoNotSurviveASave)
{
    Load(BinaryListBytes({SatChannel("R", "C", "n")}));
    TNode *extra = AddNode(tree, nullptr, nkRoot, "Empty root");
    AddNode(tree, AddNode(tree, extra, nkVideoBranch, "Video"), nkVideoCategory, "Empty category");
    // The root and category without channels are not written, so the reload holds only the
    // original root.
    ASSERT_EQ(Load(SaveAll()), TLoadOutcome::Loaded);
    EXPECT_EQ(Outline(tree), "0 R\n  1 Video\n    3 C\n      5 n\n  2 Audio\n");
}

TEST_F(ChannelListFileTest, SaveSummaryCountsWhatWasWritten)
{
    // Roots A and B. Categories are A/X and A/Y under video, A/X again under audio for the radio
    // channel, and B/X: 4 in all. Four channels and one track.
    Load(BinaryListBytes({SatChannel("A", "X", "1", 1), AudioTrackOf(SatChannel("A", "X", "1", 1), "t", 9),
                          SatChannel("A", "Y", "2", 2), RadioChannel("A", "X", "3", 3), SatChannel("B", "X", "4", 4)}));
    tree.selectAll();
    const TSaveSummary summary = SaveChannelList(files.path("out.dat"), tree);
    EXPECT_EQ(summary.roots, 2);
    EXPECT_EQ(summary.categories, 4);
    EXPECT_EQ(summary.channels, 4);
    EXPECT_EQ(summary.audioTracks, 1);
}

TEST_F(ChannelListFileTest, SaveOnlyWritesSelectedNodes)
{
    Load(BinaryListBytes({SatChannel("R", "C", "a", 1), SatChannel("R", "C", "b", 2), SatChannel("R", "D", "c", 3)}));
    tree.clearSelection();
    // Picks channel c in category D and channel b in category C. Records come out in tree order, b
    // before c, not in the order selected.
    tree.setSelected(NodeAt(tree, {0, 0, 1, 0}), true);
    tree.setSelected(NodeAt(tree, {0, 0, 0, 1}), true);
    const QString path = files.path("part.dat");
    ASSERT_EQ(SaveChannelList(path, tree).outcome, TSaveSummary::Written);
    EXPECT_EQ(Names(Records(TTempFolder::read(path))), (std::vector<std::string>{"R/C/b", "R/D/c"}));
}

// Save and Save As write the whole list without selecting it: the same bytes
// and summary as saving the list with every node selected, whatever is
// selected.
TEST_F(ChannelListFileTest, TheWholeListSavesAsIfEveryNodeWereSelected)
{
    const TChannelRecord zdf = SatChannel("A", "X", "ZDF", 1);
    Load(BinaryListBytes({zdf, AudioTrackOf(zdf, "ZDF eng", 9), SatChannel("A", "Y", "ARD", 2),
                          RadioChannel("A", "X", "DLF", 3), SatChannel("B", "X", "RAI", 4)}));
    TNode *part = Find(tree, "ARD");
    // For each format, encoding the whole list with one node selected must match encoding with
    // everything selected, in bytes and in summary.
    for (const TSaveFormat format : {TSaveFormat::Binary, TSaveFormat::Ini, TSaveFormat::TabSeparated}) {
        SCOPED_TRACE(static_cast<int>(format));
        tree.clearSelection();
        tree.setSelected(part, true);
        TSaveSummary whole;
        const QByteArray wholeBytes = EncodeChannelList(format, tree, whole, TSaveNodes::All);
        EXPECT_EQ(tree.selectedNodes(), std::vector<TNode *>{part}) << "the selection stays as it was";

        tree.selectAll();
        TSaveSummary all;
        EXPECT_EQ(wholeBytes, EncodeChannelList(format, tree, all));
        EXPECT_EQ(std::tie(whole.roots, whole.categories, whole.channels, whole.audioTracks),
                  std::tie(all.roots, all.categories, all.channels, all.audioTracks));
        // ZDF, ARD, DLF and RAI; the track is counted apart.
        EXPECT_EQ(whole.channels, 4);
    }

    tree.clearSelection();
    TWorkProgress progress;
    const QString path = files.path("whole.dat");
    // Five records: four channels and ZDF's track. Progress takes one step per tree node and ends
    // complete.
    EXPECT_EQ(SaveChannelList(path, tree, TSaveNodes::All, &progress).outcome, TSaveSummary::Written);
    EXPECT_EQ(Records(TTempFolder::read(path)).size(), 5u);
    EXPECT_EQ(progress.total(), tree.nodeCount());
    EXPECT_EQ(progress.done(), progress.total());

    tree.clear();
    // An empty tree has nothing to write even with All, and no file is created.
    EXPECT_EQ(SaveChannelList(files.path("empty.dat"), tree, TSaveNodes::All).outcome, TSaveSummary::NothingSelected);
    EXPECT_FALSE(QFile::exists(files.path("empty.dat")));
}

// A load read on a worker thread leaves the tree as it is, shown and
// untouched, until finish() hands it the list; an error waits for finish().
TEST_F(ChannelListFileTest, ListLoadTouchesTheTreeOnlyWhenItFinishes)
{
    Load(BinaryListBytes({SatChannel("Old", "C", "n")}));
    tree.setFocusedNode(Find(tree, "n"));
    const std::string before = Outline(tree);
    int resets = 0;
    const TLoadHooks hooks{[&] {
        EXPECT_TRUE(tree.isEmpty()) << "the hook runs on the emptied tree";
        ++resets;
    }};

    // Names are read in the charset of the tree the load is for.
    tree.setListCharset(204);
    const QByteArray bytes = BinaryListBytes({SatChannel("R", "C", "\xC0")});
    TListLoad load(files.write("new.dat", bytes), tree);
    TWorkProgress progress;
    // read() fills only the load: outline and focus stay as they were, and progress counts the
    // file's bytes.
    load.read(&progress);
    EXPECT_EQ(Outline(tree), before);
    EXPECT_EQ(tree.focusedNode(), Find(tree, "n"));
    EXPECT_EQ(progress.total(), bytes.size());
    EXPECT_EQ(progress.done(), bytes.size());
    // finish() empties the tree, runs the hook on it, installs the list read and leaves no focus.
    EXPECT_EQ(load.finish(tree, hooks), TLoadOutcome::Loaded);
    EXPECT_EQ(NodeAt(tree, {0, 0, 0, 0})->data.Name, QStringLiteral("\u0410"));
    EXPECT_EQ(tree.focusedNode(), nullptr);
    EXPECT_EQ(resets, 1);

    // A file that opens but cannot be read.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    TListLoad failing(unreadable, tree);
    // The read error is held rather than thrown, and the tree stays filled until finish().
    failing.read();
    EXPECT_FALSE(tree.isEmpty());
    try {
        failing.finish(tree, hooks);
        ADD_FAILURE() << "no error";
    } catch (const TFileError &error) {
        EXPECT_TRUE(error.message().startsWith(unreadable + QStringLiteral(": "))) << error.message().toStdString();
    }
    // finish() empties the tree even though it throws, and the hook ran because the file was taken
    // as a binary list.
    EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(resets, 2) << "read as a binary list";
}

} // namespace
