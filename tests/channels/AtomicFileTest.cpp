#include "channels/AtomicFile.h"

#include "../support/TempFolder.h"
#include "channels/FileError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(AtomicFile, CreatesAndReplaces)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    WriteFileAtomically(path, "first");
    EXPECT_EQ(TTempFolder::read(path), "first");
    WriteFileAtomically(path, "second, longer");
    EXPECT_EQ(TTempFolder::read(path), "second, longer");
    WriteFileAtomically(path, "");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(TTempFolder::read(path), "");
}

TEST(AtomicFile, MissingFolderIsAFileError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/folder/list.dat"));
    try {
        WriteFileAtomically(path, "data");
        FAIL() << "no error";
    } catch (const TFileError &error) {
        EXPECT_TRUE(error.message().startsWith(path)) << error.message().toStdString();
        EXPECT_GT(error.message().size(), path.size() + 2);
    }
}

// A full disk, imitated by a file-size limit in a child process: the write
// must fail, the old file keep its bytes and no temporary file stay behind.
TEST(AtomicFile, ShortWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("channels.dat"));
    const QByteArray old(1000, 'o');
    WriteFileAtomically(path, old);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            WriteFileAtomically(path, QByteArray(100000, 'n'));
        } catch (const TFileError &) {
            _exit(0); // the error reached the caller
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported";
    EXPECT_EQ(TTempFolder::read(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("channels.dat")});
}

} // namespace
