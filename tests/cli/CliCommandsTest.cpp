#include "cli/CliCommands.h"

#include "../support/Records.h"
#include "../support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class CliTest : public ::testing::Test {
protected:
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
    const TChannelRecord channel = SatChannel("Astra", "News", "ZDF", 28006);
    const QString in = files.write("in.dat", BinaryListBytes({channel, AudioTrackOf(channel, "ZDF eng", 120)}));
    ASSERT_EQ(Run({QStringLiteral("list"), in}), kExitDone) << m_err.toStdString();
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
    video.FlagsCopy = video.Tuning.Encrypted; // as the writer stores them
    radio.FlagsCopy = radio.Tuning.Encrypted;
    const QByteArray bytes = BinaryListBytes({video, radio});
    const QString in = files.write("in.dat", bytes);
    const QString out = files.path("out.dat");
    ASSERT_EQ(Run({QStringLiteral("convert"), in, out}), kExitDone) << m_err.toStdString();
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
    for (const char *name : {"a.ini", "b.csv", "c.dat"}) {
        ASSERT_EQ(Run({QStringLiteral("convert"), in, files.path(name)}), kExitDone) << name << m_err.toStdString();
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
    for (const char *name :
         {"x.dat", "x", "x.DAT", "x.INI", "x.Csv", "x.TXT", "x.in", "x.c", "x.tx", "a.b.ini", "list.csv.dat"}) {
        SCOPED_TRACE(name);
        const QString out = files.path(name);
        ASSERT_EQ(Run({QStringLiteral("convert"), in, out}), kExitDone) << m_err.toStdString();
        EXPECT_EQ(Run({QStringLiteral("list"), out}), kExitDone) << m_err.toStdString();
        EXPECT_EQ(m_out.toStdString(), expected.toStdString());
    }
}

TEST_F(CliTest, BadInputGetsAMessageAndItsExitStatus)
{
    const QString valid = files.write("in.dat", BinaryListBytes({SatChannel("A", "X", "1")}));
    const QString wrong = files.write("wrong.dat", "not a list at all");
    const struct {
        QStringList args;
        int status;
        const char *message;
    } cases[] = {
        {{}, kExitError, "usage:"},
        {{QStringLiteral("list")}, kExitError, "usage:"},
        {{QStringLiteral("sort"), valid}, kExitError, "usage:"},
        {{QStringLiteral("list"), files.path("missing.dat")}, kExitError, "no such file"},
        {{QStringLiteral("list"), wrong}, kExitRejected, "Wrong Channelfile"},
        {{QStringLiteral("convert"), wrong, files.path("x.dat")}, kExitRejected, "Wrong Channelfile"},
        {{QStringLiteral("convert"), valid, files.path("no/such/folder/x.dat")}, kExitError, "no/such/folder/x.dat: "},
        {{QStringLiteral("convert"), valid, files.path("folder/")}, kExitError, "names a folder"},
        {{QStringLiteral("list"), files.write("header.csv", "Name\tFrequency\r\n")}, kExitRejected, "no channel list"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Run(c.args), c.status) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(m_err.contains(QString::fromUtf8(c.message))) << m_err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(files.path("x.dat")));
}

TEST_F(CliTest, ANameThatIsNotValidUtf8IsRefusedNotMangled)
{
    // "été.dat" in Latin-1, as the command line hands it over.
    const QByteArray folder = QFile::encodeName(files.path("")) + '/';
    const QByteArray latin1 = folder + "\xE9t\xE9.dat";
    const QByteArray list = BinaryListBytes({SatChannel("A", "X", "1")});
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, list.constData(), size_t(list.size())), list.size());
    ::close(fd);
    const QString valid = files.write("in.dat", list);
    const QStringList before = QDir(files.path("")).entryList(QDir::Files);

    EXPECT_EQ(Run({QStringLiteral("list"), QFile::decodeName(latin1)}), kExitError);
    EXPECT_TRUE(m_err.contains(QStringLiteral("not valid UTF-8"))) << m_err.toStdString();
    EXPECT_EQ(Run({QStringLiteral("convert"), valid, QFile::decodeName(folder + "\xE9t\xE9-2.dat")}), kExitError);
    EXPECT_TRUE(m_err.contains(QStringLiteral("not valid UTF-8"))) << m_err.toStdString();
    EXPECT_EQ(QDir(files.path("")).entryList(QDir::Files), before) << "nothing written under another name";
    ::unlink(latin1.constData()); // a name the folder's own removal cannot carry
}

TEST_F(CliTest, ConvertOfAnEmptyListWritesNoFile)
{
    const QString in = files.write("empty.dat", BinaryFileHeader());
    EXPECT_EQ(Run({QStringLiteral("convert"), in, files.path("out.dat")}), kExitDone);
    EXPECT_TRUE(m_out.contains(QStringLiteral("was not written")));
    EXPECT_FALSE(QFile::exists(files.path("out.dat")));
}

} // namespace
