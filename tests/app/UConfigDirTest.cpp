/*
 * Tests how ReadUserModeFor and GetConfigDir choose the folder for settings from a UserMode.ini in
 * the program folder. A [Mode] section with UserMode=1 puts the Root sub-path under XDG_DATA_HOME,
 * and UserMode=2 puts it under the first entry of XDG_DATA_DIRS. Every other case tried here
 * leaves the program folder itself. The fixture builds program, user and shared folders in one
 * temporary folder, points both variables at them and restores them afterwards. ReadUserModeFor
 * runs before GetConfigDir, which checks and creates the folders anew on each call.
 * SettingsFilePath and AccessCall cover a program folder, or a shared file, that cannot be used.
 */
#include "app/UConfigDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A program folder and both data folders in one temporary folder.
class ConfigDirTest : public ::testing::Test {
protected:
    // The current values are read in the initialiser list, before the body changes them, so the
    // destructor can put back what the test process had.
    ConfigDirTest() : m_savedHome(qgetenv("XDG_DATA_HOME")), m_savedDirs(qgetenv("XDG_DATA_DIRS"))
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("program"));
        QDir(m_dir.path()).mkpath(QStringLiteral("user"));
        QDir(m_dir.path()).mkpath(QStringLiteral("shared"));
        // UserMode=1 roots are expected under user/, so user/ becomes the per-user data folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(Folder("user")));
        // shared/ comes before /usr/share, and the tests expect UserMode=2 roots under shared/,
        // the first entry only.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(Folder("shared") + QStringLiteral(":/usr/share")));
    }
    ~ConfigDirTest() override
    {
        qputenv("XDG_DATA_HOME", m_savedHome);
        qputenv("XDG_DATA_DIRS", m_savedDirs);
    }

    QString Folder(const char *relative) const { return m_dir.filePath(QString::fromUtf8(relative)); }

    // Writes UserMode.ini into a folder (relative to the temporary folder).
    void WriteUserMode(const char *folder, const QByteArray &content) const
    {
        // mkpath lets a test write into a folder the constructor did not make, such as viewer.
        QDir(m_dir.path()).mkpath(QString::fromUtf8(folder));
        QFile file(Folder(folder) + QStringLiteral("/UserMode.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Returns the permission bits including set-uid, set-gid and sticky (07777), or -1 when stat
    // fails. 01777, for example, is world-writable with the sticky bit.
    static int Mode(const QString &path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }

private:
    // Declared first, so it exists before the constructor body makes its sub-folders in it.
    QTemporaryDir m_dir;
    QByteArray m_savedHome;
    QByteArray m_savedDirs;
};

TEST_F(ConfigDirTest, FallsBackToTheProgramFolder)
{
    // Each content must leave GetConfigDir at the program folder: an empty file, a missing or
    // empty Root, UserMode 0, 3 or x, and Roots with .. parts, a leading backslash or a drive
    // letter.
    const QByteArray contents[] = {
        "",
        "[Mode]\r\nUserMode=1\r\n",
        "[Mode]\r\nUserMode=2\r\nRoot=\r\n",
        "[Mode]\r\nUserMode=0\r\nRoot=A\r\n",
        "[Mode]\r\nUserMode=3\r\nRoot=A\r\n",
        "[Mode]\r\nUserMode=x\r\nRoot=A\r\n",
        // Sub-folders that would leave the data folder
        "[Mode]\r\nUserMode=1\r\nRoot=..\\..\\etc\r\n",
        "[Mode]\r\nUserMode=2\r\nRoot=A\\..\\..\\B\r\n",
        "[Mode]\r\nUserMode=1\r\nRoot=\\tmp\\x\r\n",
        "[Mode]\r\nUserMode=1\r\nRoot=C:\\x\r\n",
    };
    // The same UserMode.ini is overwritten and reread each round, and the streamed content names a
    // failing case.
    for (const QByteArray &content : contents) {
        WriteUserMode("program", content);
        ReadUserModeFor(Folder("program"));
        EXPECT_EQ(GetConfigDir(), Folder("program") + QLatin1Char('/')) << content.toStdString();
    }
    // A folder that was never made, and so has no UserMode.ini, also gives the folder itself with
    // one trailing slash.
    ReadUserModeFor(Folder("no-user-mode"));
    EXPECT_EQ(GetConfigDir(), Folder("no-user-mode") + QLatin1Char('/'));
}

TEST_F(ConfigDirTest, PerUserFolderIsCreatedWithDefaultRights)
{
    // Lowercase section and key names, spaces around '=', and a Root with or without a trailing
    // backslash must all give the same folder. Backslashes become slashes, and the folder ends in
    // exactly one.
    for (const char *root : {"Orvanta\\TV", "Orvanta\\TV\\"}) {
        WriteUserMode("program", QByteArray("[mode]\r\nusermode = 1\r\nroot = ") + root + "\r\n");
        ReadUserModeFor(Folder("program"));
        EXPECT_EQ(GetConfigDir(), Folder("user/Orvanta/TV/")) << root;
    }
    EXPECT_TRUE(QFileInfo(Folder("user/Orvanta/TV")).isDir());
    // 01002 is the sticky bit plus write for others; the per-user level must not carry both,
    // unlike the shared levels.
    EXPECT_NE(Mode(Folder("user/Orvanta")) & 01002, 01002) << "not shared with everyone";
}

TEST_F(ConfigDirTest, AllUsersShareTheFirstLevelTheyCreateAndWhatIsMadeInIt)
{
    WriteUserMode("program", "[Mode]\r\nUserMode=2\r\nRoot=A\\B\r\n");
    ReadUserModeFor(Folder("program"));
    EXPECT_EQ(GetConfigDir(), Folder("shared/A/B/"));
    // Every level GetConfigDir creates under the shared folder gets 01777. With the sticky bit,
    // users can add files but cannot remove one another's.
    EXPECT_EQ(Mode(Folder("shared/A")), 01777);
    EXPECT_EQ(Mode(Folder("shared/A/B")), 01777) << "every user can keep a file in the deepest level";

    // C already exists, so its rights must stay as they were, and D, made below it, gets default
    // rights.
    QDir(Folder("shared")).mkdir(QStringLiteral("C"));
    const int before = Mode(Folder("shared/C"));
    WriteUserMode("program", "[Mode]\r\nUserMode=2\r\nRoot=C\\D\r\n");
    ReadUserModeFor(Folder("program"));
    EXPECT_EQ(GetConfigDir(), Folder("shared/C/D/"));
    EXPECT_EQ(Mode(Folder("shared/C")), before);
    EXPECT_NE(Mode(Folder("shared/C/D")), 01777) << "below an existing level: default rights";
}

TEST_F(ConfigDirTest, PluginFolderReadsTheFileOneUp)
{
    WriteUserMode("viewer", "[Mode]\r\nUserMode=1\r\nRoot=Viewer\r\n");
    // Both names contain "plugins" in some case. For both, ReadUserModeFor reads UserMode.ini from
    // the parent folder viewer.
    for (const char *program : {"viewer/Plugins", "viewer/myPLUGINSfolder"}) {
        QDir(Folder("")).mkpath(QString::fromUtf8(program));
        ReadUserModeFor(Folder(program));
        EXPECT_EQ(GetConfigDir(), Folder("user/Viewer/")) << program;
    }
}

TEST_F(ConfigDirTest, FailedCreationFallsBackEveryTime)
{
    // A regular file named Blocked stands where the first level of Root must be a folder, so
    // making Blocked/Inner fails.
    QFile blocker(Folder("user/Blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where a folder should go
    blocker.close();
    WriteUserMode("program", "[Mode]\r\nUserMode=1\r\nRoot=Blocked\\Inner\r\n");
    ReadUserModeFor(Folder("program"));
    EXPECT_EQ(GetConfigDir(), Folder("program/"));
    // A second call must fall back again, not return a folder remembered from the first.
    EXPECT_EQ(GetConfigDir(), Folder("program/"));

    // Without rereading UserMode.ini, the next call succeeds once the file is gone. The Root read
    // earlier is kept, and the folder is checked and made on each call.
    QFile::remove(Folder("user/Blocked"));
    EXPECT_EQ(GetConfigDir(), Folder("user/Blocked/Inner/")) << "nothing is cached between calls";
}

// The folder whose path starts with this may not be written, as the folders
// of an installed copy; the tests may run as root, who may write anywhere.
QByteArray g_readOnly;

// Answers as access() does, except that a write check on any path starting with g_readOnly gives
// -1. This makes the program folder unwritable even for root.
int AccessBut(const char *path, int mode)
{
    if ((mode & W_OK) && !g_readOnly.isEmpty() && QByteArray(path).startsWith(g_readOnly))
        return -1;
    return ::access(path, mode);
}

TEST_F(ConfigDirTest, AProgramFolderTheUserMayNotWriteGivesWayToTheUsersOwnFolder)
{
    // The user's own folder is expected as a sub-folder of XDG_CONFIG_HOME, here config/.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Folder("config")));
    // AccessCall() is the check GetConfigDir uses; it is set back to ::access before the test
    // ends.
    AccessCall() = AccessBut;
    g_readOnly = QFile::encodeName(Folder("program"));
    const QString own = Folder("config/Quillane/");
    // With the program folder unwritable, an empty file and a refused Root both lead to the user's
    // own config folder. A valid UserMode=1 Root still takes precedence.
    const struct {
        QByteArray userMode;
        QString expected;
    } cases[] = {
        {"", own},
        {"[Mode]\r\nUserMode=1\r\nRoot=..\\x\r\n", own}, // refused, as no file
        {"[Mode]\r\nUserMode=1\r\nRoot=Orvanta\r\n", Folder("user/Orvanta/")},
    };
    for (const auto &c : cases) {
        WriteUserMode("program", c.userMode);
        ReadUserModeFor(Folder("program"));
        EXPECT_EQ(GetConfigDir(), c.expected) << c.userMode.toStdString();
        // In each case SettingsFilePath joins the name to GetConfigDir.
        EXPECT_EQ(SettingsFilePath(QStringLiteral("quillane.ini")), GetConfigDir() + QStringLiteral("quillane.ini"));
    }
    EXPECT_TRUE(QFileInfo(own).isDir());
    g_readOnly.clear();
    WriteUserMode("program", "");
    ReadUserModeFor(Folder("program"));
    // With writes allowed again and no Root, the program folder is used once more.
    EXPECT_EQ(GetConfigDir(), Folder("program/")) << "a copy unpacked where the user may write keeps its folder";
    AccessCall() = ::access;
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

TEST_F(ConfigDirTest, TheSettingsFileIsTheUsersOwnWhereTheSharedOneCannotBe)
{
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Folder("config")));
    // UserMode=2 makes shared/Shared the folder the settings file is first tried in.
    WriteUserMode("program", "[Mode]\r\nUserMode=2\r\nRoot=Shared\r\n");
    ReadUserModeFor(Folder("program"));
    const QString shared = Folder("shared/Shared/quillane.ini");
    const QString own = Folder("config/Quillane/quillane.ini");
    const QByteArray sharedName = QFile::encodeName(shared);
    const uid_t me = ::geteuid();
    // Any uid other than the effective one; SettingsFilePath treats files and links of the given
    // user as that user's own.
    const uid_t someoneElse = me + 1;
    const struct {
        const char *planted; // what sits at the shared name
        uid_t user;          // whom the checks take for this user
        // The shared name is used when nothing is there, or for a regular file or link of the
        // given user. Another owner's file or link, a pipe, a link to a device, or a folder sends
        // the settings to the user's own folder.
        bool shared;
    } cases[] = {
        {"nothing", me, true},
        {"file", me, true},
        {"file", someoneElse, false},           // another user's settings
        {"link to a file", someoneElse, false}, // another user's link
        {"link to a file", me, true},
        {"pipe", me, false},
        {"link to /dev/zero", me, false},
        {"folder", me, false},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty shared tree; GetConfigDir then makes shared/Shared again
        // so something can be planted in it.
        QDir(Folder("shared")).removeRecursively();
        QDir().mkpath(Folder("shared"));
        GetConfigDir();
        const std::string planted = c.planted;
        if (planted == "file" || planted == "link to a file") {
            // The file is made as target.ini first, then either renamed to the shared name or
            // pointed at by a relative link.
            QFile file(Folder("shared/Shared/target.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            if (planted == "file")
                ASSERT_TRUE(file.rename(shared));
            else
                ASSERT_EQ(::symlink("target.ini", sharedName.constData()), 0);
        } else if (planted == "pipe") {
            ASSERT_EQ(::mkfifo(sharedName.constData(), 0666), 0);
        } else if (planted == "link to /dev/zero") {
            ASSERT_EQ(::symlink("/dev/zero", sharedName.constData()), 0);
        } else if (planted == "folder") {
            ASSERT_TRUE(QDir().mkdir(shared));
        }
        // The second argument tells SettingsFilePath which uid counts as the current user.
        EXPECT_EQ(SettingsFilePath(QStringLiteral("quillane.ini"), c.user), c.shared ? shared : own)
            << c.planted << " as " << (c.user == me ? "its owner" : "another user");
    }
    // The user's own folder was made while the refused cases were resolved.
    EXPECT_TRUE(QFileInfo(Folder("config/Quillane")).isDir());
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace
