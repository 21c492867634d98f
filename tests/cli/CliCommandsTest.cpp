/*
 * Runs RunCli the way the command-line program would run, with its standard output and error
 * captured in strings. The tests check the tree listing and conversions among the binary, INI and
 * CSV lists. They also check error messages with their exit statuses, option handling, names that
 * are not valid UTF-8, and the warnings about names that the text formats change. Input lists are
 * built with SatChannel, AudioTrackOf and BinaryListBytes and written into a TTempFolder of the
 * test's own. Round trips compare whole files or whole listings, so a field lost by any reader or
 * writer fails here.
 */
#include "cli/CliCommands.h"

#include "../support/Records.h"
#include "../support/TempFolder.h"

#include "ProgramVersion.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Google Test builds a fresh fixture for every test, so each test gets its own empty folder and
// output buffers.
class CliTest : public ::testing::Test {
protected:
    // Clears both buffers first, so each call is judged on its own output. The QTextStreams flush
    // into m_out and m_err when they are destroyed at return, so the strings are complete once Run
    // returns.
    int Run(const QStringList &args)
    {
        m_out.clear();
        m_err.clear();
        QTextStream out(&m_out);
        QTextStream err(&m_err);
        return RunCli(args, out, err);
    }

    QString m_out;
    QString m_err;
    TTempFolder files;
};

TEST_F(CliTest, ListPrintsTheTreeWithTuningValues)
{
    // Builds one satellite channel plus an audio track under it, which gives one line at every
    // depth of the listing.
    const TChannelRecord channel = SatChannel("Astra", "News", "ZDF", 28006);
    const QString in = files.write("in.dat", BinaryListBytes({channel, AudioTrackOf(channel, "ZDF eng", 120)}));
    ASSERT_EQ(Run({QStringLiteral("list"), in}), kExitDone) << m_err.toStdString();
    // Two spaces of indent per level, with the tuning values after each channel. The "Audio"
    // branch is listed even though it holds nothing.
    EXPECT_EQ(m_out.toStdString(),
              "root \"Astra\"\n"
              "  video-branch \"Video\"\n"
              "    video-category \"News\"\n"
              "      video-channel \"ZDF\" type=1 freq=11836 pol=h sr=27500 vpid=101 apid=102 sid=28006 "
              "orbit=192 diseqc=0 flags=0x18\n"
              "        audio-track \"ZDF eng\" apid=120 lang= ac3=0 flags=0x98\n"
              "  audio-branch \"Audio\"\n");
}

TEST_F(CliTest, ConvertWritesTheWholeListAndSaysWhat)
{
    TChannelRecord video = SatChannel("A", "X", "1", 1);
    TChannelRecord radio = RadioChannel("B", "Y", "2", 2);
    // With FlagsCopy equal to Encrypted, the input bytes are already what convert writes, so the
    // whole output file can be compared with them.
    video.FlagsCopy = video.Tuning.Encrypted; // as the writer stores them
    radio.FlagsCopy = radio.Tuning.Encrypted;
    const QByteArray bytes = BinaryListBytes({video, radio});
    const QString in = files.write("in.dat", bytes);
    const QString out = files.path("out.dat");
    ASSERT_EQ(Run({QStringLiteral("convert"), in, out}), kExitDone) << m_err.toStdString();
    // "A"/"X" and "B"/"Y" differ, so each channel brings its own root and category, which gives
    // two of each.
    EXPECT_EQ(m_out, QStringLiteral("wrote %1: 2 roots, 2 categories, 2 channels, 0 audio tracks\n").arg(out));
    QFile written(out);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
}

TEST_F(CliTest, ConvertsBetweenAllThreeFormats)
{
    TChannelRecord channel = SatChannel("Astra", "News", "ZDF", 28006);
    channel.FlagsCopy = channel.Tuning.Encrypted;
    TChannelRecord track = AudioTrackOf(channel, "ZDF eng", 120);
    track.FlagsCopy = track.Tuning.Encrypted;
    const QByteArray original = BinaryListBytes({channel, track});
    QString in = files.write("in.dat", original);
    // Converts dat to ini, ini to csv, and csv back to dat, each output being the next input.
    // Equal final bytes show that no field is lost across the three formats.
    for (const char *name : {"a.ini", "b.csv", "c.dat"}) {
        ASSERT_EQ(Run({QStringLiteral("convert"), in, files.path(name)}), kExitDone) << name << m_err.toStdString();
        // With a count of one, the summary uses singular nouns.
        EXPECT_TRUE(m_out.endsWith(QStringLiteral(": 1 root, 1 category, 1 channel, 1 audio track\n")))
            << m_out.toStdString();
        in = files.path(name);
    }
    QFile back(in);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), original);
}

TEST_F(CliTest, EveryFileItWritesListsLikeItsInput)
{
    TChannelRecord pay = SatChannel("Astra", "Pay", "Sky", 30);
    // This channel carries the encrypted flag, DiseqC 8 and a non-default orbital position, so
    // these fields must survive every format too.
    pay.Tuning.Encrypted |= kFlagEncrypted;
    pay.Tuning.DiseqC = 8;
    pay.Tuning.DiSEqCValue = 130;
    pay.Tuning.OrbitalPos = 130;
    const TChannelRecord channel = SatChannel("Astra", "News", "ZDF", 28006);
    const QString in = files.write("in.dat",
                                   BinaryListBytes({channel, AudioTrackOf(channel, "ZDF eng", 120), pay,
                                                    RadioChannel("Hotbird", "Radio", "RAI", 7)}));
    ASSERT_EQ(Run({QStringLiteral("list"), in}), kExitDone);
    const QString expected = m_out;
    // The names cover no extension, upper and mixed case, near-miss extensions and double
    // extensions. Whatever format each name picks, reading it back must list the same tree.
    for (const char *name :
         {"x.dat", "x", "x.DAT", "x.INI", "x.Csv", "x.TXT", "x.in", "x.c", "x.tx", "a.b.ini", "list.csv.dat"}) {
        SCOPED_TRACE(name);
        const QString out = files.path(name);
        ASSERT_EQ(Run({QStringLiteral("convert"), in, out}), kExitDone) << m_err.toStdString();
        EXPECT_EQ(Run({QStringLiteral("list"), out}), kExitDone) << m_err.toStdString();
        EXPECT_EQ(m_out.toStdString(), expected.toStdString());
    }
}

TEST_F(CliTest, BadInputGetsAMessageNamingTheFileAndItsExitStatus)
{
    const QString valid = files.write("in.dat", BinaryListBytes({SatChannel("A", "X", "1")}));
    const QString wrong = files.write("wrong.dat", "not a list at all");
    const QString missing = files.path("missing.dat");
    // The parent folder does not exist. Only the prefix is checked because the rest of the message
    // comes from the failed write.
    const QString noFolder = files.path("no/such/folder/x.dat");
    // The trailing slash makes this name a folder.
    const QString folder = files.path("folder/");
    // A CSV file with only a header line, which holds no channel.
    const QString header = files.write("header.csv", "Name\tFrequency\r\n");
    // The path of the temp folder itself.
    const QString unreadable = files.path("");
    const struct {
        QStringList args;
        int status;
        QString message;
    } cases[] = {
        {{}, kExitError, QStringLiteral("no command given\nUsage:")},
        {{QStringLiteral("list")}, kExitError, QStringLiteral("Usage:")},
        {{QStringLiteral("convert"), valid}, kExitError, QStringLiteral("Usage:")},
        {{QStringLiteral("list"), valid, valid}, kExitError, QStringLiteral("Usage:")},
        {{QStringLiteral("sort"), valid}, kExitError, QStringLiteral("unknown command 'sort'\nUsage:")},
        {{QStringLiteral("list"), missing},
         kExitError,
         QStringLiteral("quillane-cli: %1: no such file\n").arg(missing)},
        {{QStringLiteral("list"), wrong},
         kExitRejected,
         QStringLiteral("quillane-cli: %1: Wrong Channelfile\n").arg(wrong)},
        {{QStringLiteral("convert"), wrong, files.path("x.dat")},
         kExitRejected,
         QStringLiteral("quillane-cli: %1: Wrong Channelfile\n").arg(wrong)},
        {{QStringLiteral("convert"), valid, noFolder}, kExitError, QStringLiteral("quillane-cli: %1: ").arg(noFolder)},
        {{QStringLiteral("convert"), valid, folder},
         kExitError,
         QStringLiteral("quillane-cli: %1: names a folder, not a file\n").arg(folder)},
        {{QStringLiteral("list"), header},
         kExitRejected,
         QStringLiteral("quillane-cli: %1: no channel list could be read").arg(header)},
        // A folder is no list: "no such file".
        {{QStringLiteral("list"), unreadable}, kExitError, QStringLiteral("quillane-cli: %1: ").arg(unreadable)},
    };
    // A usage or file error gives kExitError and a rejected list gives kExitRejected. Either way
    // the message goes to standard error and nothing goes to standard output.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_TRUE(m_err.contains(c.message)) << m_err.toStdString();
        EXPECT_EQ(m_out, QString());
    }
    // No failing convert may leave an output file behind, not even the one whose input was
    // rejected.
    EXPECT_FALSE(QFile::exists(files.path("x.dat")));
}

TEST_F(CliTest, HelpVersionAndUnknownOptionsFollowTheConventions)
{
    // The version line, which the --version case expects as the whole of standard output.
    const QString version = QStringLiteral("quillane-cli %1\n").arg(QLatin1String(kProgramVersion));
    const QString valid = files.write("in.dat", BinaryListBytes({SatChannel("A", "X", "1")}));
    const struct {
        QStringList args;
        int status;
        QString out; // what standard output starts with
        QString err; // what standard error starts with
    } cases[] = {
        {{QStringLiteral("--help")},
         kExitDone,
         QStringLiteral("Usage: quillane-cli [OPTION]... convert [--strict] IN OUT\n"),
         {}},
        {{QStringLiteral("-h")}, kExitDone, QStringLiteral("Usage: quillane-cli"), {}},
        {{QStringLiteral("list"), valid, QStringLiteral("--help")},
         kExitDone,
         QStringLiteral("Usage: quillane-cli"),
         {}},
        {{QStringLiteral("--version")}, kExitDone, version, {}},
        {{QStringLiteral("-v")}, kExitDone, version, {}},
        {{QStringLiteral("--frobnicate")},
         kExitError,
         {},
         QStringLiteral("quillane-cli: Unknown option 'frobnicate'.\nUsage: quillane-cli")},
        {{QStringLiteral("-x"), QStringLiteral("list"), valid},
         kExitError,
         {},
         QStringLiteral("quillane-cli: Unknown option 'x'.\nUsage: quillane-cli")},
        {{QStringLiteral("--version=2")}, kExitError, {}, QStringLiteral("quillane-cli: ")},
        {{QStringLiteral("--strict"), QStringLiteral("list"), valid},
         kExitError,
         {},
         QStringLiteral("quillane-cli: --strict goes with convert\nUsage: quillane-cli")},
        {{QStringLiteral("convert"), QStringLiteral("--duplicates"), valid, files.path("o.dat")},
         kExitError,
         {},
         QStringLiteral("quillane-cli: --duplicates goes with list\nUsage: quillane-cli")},
    };
    // Each stream must start with the expected text, and it must be empty exactly when no text is
    // expected, so nothing stray reaches the other stream.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(Run(c.args), c.status);
        EXPECT_TRUE(m_out.startsWith(c.out)) << m_out.toStdString();
        EXPECT_EQ(c.out.isEmpty(), m_out.isEmpty()) << m_out.toStdString();
        EXPECT_TRUE(m_err.startsWith(c.err)) << m_err.toStdString();
        EXPECT_EQ(c.err.isEmpty(), m_err.isEmpty()) << m_err.toStdString();
    }
    // --version prints exactly one line.
    ASSERT_EQ(Run({QStringLiteral("--version")}), kExitDone);
    EXPECT_EQ(m_out, version);
}

TEST_F(CliTest, AFileNameAfterTheEndOfTheOptionsMayStartWithADash)
{
    const QString valid = files.write("-in.dat", BinaryListBytes({SatChannel("A", "X", "1")}));
    const QString before = QDir::currentPath();
    // Changes to the folder so that the relative name "-in.dat" resolves there. The old folder is
    // restored before any assertion can stop the test with the working folder still changed.
    ASSERT_TRUE(QDir::setCurrent(files.path("")));
    // "--" ends the options, so "-in.dat" is read as a file name. Without it, the same name counts
    // as an unknown option.
    const int afterTheEnd = Run({QStringLiteral("--"), QStringLiteral("list"), QStringLiteral("-in.dat")});
    const QString listed = m_out;
    const int asAnOption = Run({QStringLiteral("list"), QStringLiteral("-in.dat")});
    QDir::setCurrent(before);
    EXPECT_EQ(afterTheEnd, kExitDone);
    EXPECT_TRUE(listed.startsWith(QStringLiteral("root \"A\"\n"))) << listed.toStdString();
    EXPECT_EQ(asAnOption, kExitError);
    EXPECT_TRUE(m_err.contains(QStringLiteral("Unknown option"))) << m_err.toStdString();
}

TEST_F(CliTest, ANameThatIsNotValidUtf8IsRefusedNotMangled)
{
    // "été.dat" in Latin-1, as the command line hands it over.
    const QByteArray folder = QFile::encodeName(files.path("")) + '/';
    const QByteArray latin1 = folder + "\xE9t\xE9.dat";
    const QByteArray list = BinaryListBytes({SatChannel("A", "X", "1")});
    // Created through the POSIX call with the raw bytes, so the name on disk is exactly the
    // Latin-1 bytes. O_EXCL makes sure the file is new.
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, list.constData(), size_t(list.size())), list.size());
    ::close(fd);
    const QString valid = files.write("in.dat", list);
    const QStringList before = QDir(files.path("")).entryList(QDir::Files);

    // decodeName turns the raw bytes into a QString the way the command line hands them over.
    // RunCli must refuse such a name rather than open a different file.
    EXPECT_EQ(Run({QStringLiteral("list"), QFile::decodeName(latin1)}), kExitError);
    EXPECT_TRUE(m_err.contains(QStringLiteral("not valid UTF-8"))) << m_err.toStdString();
    EXPECT_EQ(Run({QStringLiteral("convert"), valid, QFile::decodeName(folder + "\xE9t\xE9-2.dat")}), kExitError);
    EXPECT_TRUE(m_err.contains(QStringLiteral("not valid UTF-8"))) << m_err.toStdString();
    // The listing of the folder must be unchanged, which shows that the refused convert wrote
    // nothing under any name.
    EXPECT_EQ(QDir(files.path("")).entryList(QDir::Files), before) << "nothing written under another name";
    ::unlink(latin1.constData()); // a name the folder's own removal cannot carry
}

TEST_F(CliTest, ConvertOfAnEmptyListWritesNoFile)
{
    // A file holding only the header has no records. Convert still succeeds, says the list was not
    // written, and leaves no output file.
    const QString in = files.write("empty.dat", BinaryFileHeader());
    EXPECT_EQ(Run({QStringLiteral("convert"), in, files.path("out.dat")}), kExitDone);
    EXPECT_TRUE(m_out.contains(QStringLiteral("was not written")));
    EXPECT_FALSE(QFile::exists(files.path("out.dat")));
}

// Names the output will not hold as they are: a tab and the spaces at the
// ends of a name survive the binary list but not the text formats.
TEST_F(CliTest, ConvertWarnsOfNamesTheOutputChangesAndStrictWritesNothing)
{
    // Two names change in the text formats, one holding a tab and one with spaces at both ends,
    // and a third passes unchanged.
    const QString in = files.write(
        "in.dat",
        BinaryListBytes({SatChannel("Astra", "News", "News\tHD", 1), SatChannel("Astra", "News", " Sport ", 2),
                         SatChannel("Astra", "News", "ZDF", 3)}));
    // Each warning names the channel by its path of root, branch, category and name. The tab
    // becomes a space and the spaces at the ends are dropped.
    const QString warnings =
        QStringLiteral("quillane-cli: %1: warning: \"Astra / Video / News / News\tHD\" is written as "
                       "\"News HD\"\n"
                       "quillane-cli: %1: warning: \"Astra / Video / News /  Sport \" is written as "
                       "\"Sport\"\n");
    // A binary output keeps every name, so it warns of nothing even with --strict. Text outputs
    // warn and still write. With --strict, a text output is refused with kExitRejected and no
    // file.
    const struct {
        const char *out;
        bool strict;
        int status;
        QString err;
        bool written;
    } cases[] = {
        {"out.dat", false, kExitDone, {}, true},
        {"out.dat", true, kExitDone, {}, true},
        {"out.ini", false, kExitDone, warnings, true},
        {"out.csv", false, kExitDone, warnings, true},
        {"strict.ini", true, kExitRejected,
         warnings + QStringLiteral("quillane-cli: %1: not written: 2 names would not be held as shown\n"), false},
    };
    for (const auto &c : cases) {
        const QString out = files.path(c.out);
        SCOPED_TRACE(std::string(c.out) + (c.strict ? " --strict" : ""));
        QStringList args{QStringLiteral("convert"), in, out};
        // --strict goes right after the command name.
        if (c.strict)
            args.insert(1, QStringLiteral("--strict"));
        EXPECT_EQ(Run(args), c.status);
        // Standard error must match exactly, with %1 filled in by this case's output path.
        EXPECT_EQ(m_err.toStdString(), c.err.isEmpty() ? std::string() : c.err.arg(out).toStdString());
        EXPECT_EQ(QFile::exists(out), c.written);
        EXPECT_EQ(m_out.startsWith(QStringLiteral("wrote ")), c.written);
    }
}

TEST_F(CliTest, ListDuplicatesPrintsTheGroupsOfEqualChannels)
{
    const TChannelRecord zdf = SatChannel("Astra", "News", "ZDF", 1);
    // "ZDF" and "ZDF too" share SID 1, and "ARD" and "ARD too" share SID 2, across two categories.
    // "Arte" has no twin, and the audio track must stay out of the groups.
    const QString in = files.write(
        "in.dat",
        BinaryListBytes({zdf, AudioTrackOf(zdf, "ZDF eng", 120), SatChannel("Astra", "News", "ARD", 2),
                         SatChannel("Astra", "Kids", "ZDF too", 1), SatChannel("Astra", "Kids", "ARD too", 2),
                         SatChannel("Astra", "Kids", "Arte", 3)}));
    ASSERT_EQ(Run({QStringLiteral("list"), QStringLiteral("--duplicates"), in}), kExitDone) << m_err.toStdString();
    // The tuning text of each listed channel, with %1 left for its SID.
    const std::string tuning =
        " type=1 freq=11836 pol=h sr=27500 vpid=101 apid=102 sid=%1 orbit=192 diseqc=0 flags=0x18";
    // Here each group lists its members in their order in the list, and groups are numbered from
    // 1.
    EXPECT_EQ(m_out.toStdString(),
              QStringLiteral("group 1\n"
                             "  \"Astra / Video / News / ZDF\"%1\n"
                             "  \"Astra / Video / Kids / ZDF too\"%1\n"
                             "group 2\n"
                             "  \"Astra / Video / News / ARD\"%2\n"
                             "  \"Astra / Video / Kids / ARD too\"%2\n")
                  .arg(QString::fromStdString(tuning).arg(1), QString::fromStdString(tuning).arg(2))
                  .toStdString());

    // With no channel repeated, --duplicates still succeeds but prints nothing.
    const QString none = files.write("none.dat", BinaryListBytes({zdf, SatChannel("Astra", "News", "ARD", 2)}));
    ASSERT_EQ(Run({QStringLiteral("list"), QStringLiteral("--duplicates"), none}), kExitDone);
    EXPECT_TRUE(m_out.isEmpty()) << m_out.toStdString();
}

} // namespace
