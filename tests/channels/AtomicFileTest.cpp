/*
 * Tests WriteFileAtomically and TAtomicFile, which replace a file without leaving it half written,
 * and ReadSmallRegularFile, which reads a regular file of bounded size. Failures are brought about
 * through SaveCalls(), a replaceable set of write, fdatasync, close and rename calls. The tests
 * swap these for failing or interrupting versions and put them back with TSaveCallsRestore. Errors
 * arrive as TFileError, whose message is the path, ": " and a reason. Each test works in its own
 * QTemporaryDir and checks which entries remain, so a leftover temporary file fails it.
 * TLinkPolicy::ownerOnly chooses whose symbolic links are followed.
 */
#include "channels/AtomicFile.h"

#include "../support/TempFolder.h"
#include "channels/FileError.h"
#include "channels/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Everything in a folder, hidden files, pipes, sockets and dangling links too.
QStringList Entries(const QString &folder)
{
    // Hidden and system entries are included, so a leftover file of any kind, such as a pipe or a
    // dot-named file, shows up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// lstat reports a link itself rather than what it points to; on failure the zeroed struct is
// returned, with st_mode 0.
struct stat LinkStatus(const QString &path)
{
    struct stat status {};
    lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

QString LinkText(const QString &link)
{
    return QFile::decodeName(QFile::encodeName(QFile::symLinkTarget(link)));
}

bool MakeLink(const QString &target, const QString &link)
{
    return symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

bool MakePipe(const QString &path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// Binding a Unix socket creates its file at the path. The name must fit in sun_path with a
// terminating zero, hence ">=". The descriptor is closed at once, but the file stays.
bool MakeSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    // The address was zero-initialised, so the byte after the name is already the terminator.
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// The message of the TFileError that work throws; empty when it throws none.
template <typename Work>
QString ErrorOf(Work work)
{
    // Any other exception passes through to the test.
    try {
        work();
    } catch (const TFileError &error) {
        return error.message();
    }
    return {};
}

// Gives the system's own calls back to the saves after a test replaced some.
class TSaveCallsRestore {
public:
    // Copies the current calls at construction, so everything a test replaces later is undone when
    // this object goes out of scope.
    TSaveCallsRestore() : m_saved(SaveCalls()) {}
    ~TSaveCallsRestore() { SaveCalls() = m_saved; }
    TSaveCallsRestore(const TSaveCallsRestore &) = delete;
    TSaveCallsRestore &operator=(const TSaveCallsRestore &) = delete;

private:
    TSaveCalls m_saved;
};

// Sets the process's umask for a test.
class TUmask {
public:
    // umask returns the previous mask, which the destructor sets back.
    explicit TUmask(mode_t mask) : m_old(umask(mask)) {}
    ~TUmask() { umask(m_old); }
    TUmask(const TUmask &) = delete;
    TUmask &operator=(const TUmask &) = delete;

private:
    mode_t m_old;
};

// The errno value the failing calls report.
int g_fault = 0;
// Counts calls to FailingRename, to show whether a save got as far as renaming.
int g_renames = 0;

ssize_t FailingWrite(int /*fd*/, const void * /*bytes*/, size_t /*count*/)
{
    errno = g_fault;
    return -1;
}

int FailingSync(int /*fd*/)
{
    errno = g_fault;
    return -1;
}

int FailingClose(int fd)
{
    close(fd); // as on Linux: the descriptor is gone all the same
    errno = g_fault;
    return -1;
}

int FailingRename(const char * /*from*/, const char * /*to*/)
{
    ++g_renames;
    errno = g_fault;
    return -1;
}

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

// Every call that reaches the disk can fail; each failure ends the save with
// the system's reason, the old file as it was and no temporary file left.
TEST(AtomicFile, EveryFailedCallKeepsTheOldFile)
{
    struct TFault {
        const char *call;
        void (*inject)(TSaveCalls &);
        int error;
        const char *reason;
    };
    // Each fault pairs a call with the errno it reports and that errno's text, which must end the
    // message.
    const TFault faults[] = {
        {"write", [](TSaveCalls &calls) { calls.write = FailingWrite; }, ENOSPC, "No space left on device"},
        {"fdatasync", [](TSaveCalls &calls) { calls.fdatasync = FailingSync; }, EIO, "Input/output error"},
        {"close", [](TSaveCalls &calls) { calls.close = FailingClose; }, EDQUOT, "Disk quota exceeded"},
        {"rename", [](TSaveCalls &calls) { calls.rename = FailingRename; }, EROFS, "Read-only file system"},
    };
    for (const TFault &fault : faults) {
        SCOPED_TRACE(fault.call);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.dat"));
        // The old file is written with the real calls, before the fault is injected.
        WriteFileAtomically(path, "old");
        // Declared inside the loop, so each fault affects only its own round.
        const TSaveCallsRestore restore;
        g_fault = fault.error;
        fault.inject(SaveCalls());
        EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(path, "new and longer"); }),
                  path + QStringLiteral(": ") + QLatin1String(fault.reason));
        EXPECT_EQ(TTempFolder::read(path), "old");
        // Only the target remains; no temporary file is left behind.
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("list.dat")});
    }
}

int g_writes = 0;
int g_syncs = 0;

// Interrupted every other call, and writes three bytes at most.
ssize_t DribblingWrite(int fd, const void *bytes, size_t count)
{
    // Odd-numbered calls fail with EINTR, and even ones write at most 3 bytes. "every byte of it"
    // (16 bytes) thus needs 6 writing calls (5×3+1) and 6 interrupted ones.
    if (++g_writes % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    return write(fd, bytes, std::min<size_t>(count, 3));
}

int InterruptedOnceSync(int fd)
{
    // Only the first call is interrupted; later ones sync for real.
    if (++g_syncs == 1) {
        errno = EINTR;
        return -1;
    }
    return fdatasync(fd);
}

TEST(AtomicFile, InterruptedAndShortWritesGoOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    const TSaveCallsRestore restore;
    SaveCalls().write = DribblingWrite;
    SaveCalls().fdatasync = InterruptedOnceSync;
    WriteFileAtomically(path, "every byte of it");
    EXPECT_EQ(TTempFolder::read(path), "every byte of it");
}

TEST(AtomicFile, SaveLeftUncommittedLeavesNoTrace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    WriteFileAtomically(path, "old");
    {
        TAtomicFile file(path);
        // The object goes out of scope without being committed.
        file.write("half of the new");
    }
    EXPECT_EQ(TTempFolder::read(path), "old");
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("list.dat")});
}

// A save onto a device, pipe, socket or folder would replace it with a
// regular file. /dev/null is only ever refused here: no rename reaches it.
TEST(AtomicFile, RefusesWhatIsNotARegularFile)
{
    struct TTarget {
        const char *what;
        bool (*make)(const QString &path);
        const char *reason;
    };
    const TTarget targets[] = {
        {"pipe", MakePipe, "Not a regular file but a pipe (FIFO); left alone"},
        {"socket", MakeSocket, "Not a regular file but a socket; left alone"},
        {"folder", [](const QString &path) { return QDir().mkdir(path); },
         "Not a regular file but a folder; left alone"},
        {"link to a pipe",
         [](const QString &path) {
             return MakePipe(path + QStringLiteral(".pipe")) && MakeLink(path + QStringLiteral(".pipe"), path);
         },
         "Not a regular file but a pipe (FIFO); left alone"},
        {"link to /dev/null", [](const QString &path) { return MakeLink(QStringLiteral("/dev/null"), path); },
         "Not a regular file but a device; left alone"},
        {"/dev/null", nullptr, "Not a regular file but a device; left alone"},
    };
    for (const TTarget &target : targets) {
        SCOPED_TRACE(target.what);
        QTemporaryDir dir;
        const QString path = target.make ? dir.filePath(QStringLiteral("list.dat")) : QStringLiteral("/dev/null");
        ASSERT_TRUE(!target.make || target.make(path));
        const QString folder = QFileInfo(path).path();
        const QStringList entries = Entries(folder);
        // Taken with lstat, so a link that was replaced by a regular file would show a changed
        // st_mode.
        const struct stat before = LinkStatus(path);
        const TSaveCallsRestore restore;
        g_fault = EPERM;
        g_renames = 0;
        // rename counts and fails, so g_renames == 0 proves that the refusal came before any
        // rename.
        SaveCalls().rename = FailingRename;
        EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(path, "data"); }),
                  path + QStringLiteral(": ") + QLatin1String(target.reason));
        EXPECT_EQ(g_renames, 0);
        EXPECT_EQ(LinkStatus(path).st_mode, before.st_mode);
        EXPECT_EQ(Entries(folder), entries);
    }
}

// The temporary file must not take its name from the target: a name of the
// longest length the file system allows would leave no room.
TEST(AtomicFile, LongestNameReplacesAnExistingFile)
{
    QTemporaryDir dir;
    // 251 'n' characters plus ".dat" give 255 bytes, the common maximum length of a file name.
    const QString name = QString(251, QLatin1Char('n')) + QStringLiteral(".dat");
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString path = dir.filePath(name);
    WriteFileAtomically(path, "old");
    WriteFileAtomically(path, "new");
    EXPECT_EQ(TTempFolder::read(path), "new");
    EXPECT_EQ(Entries(dir.path()), QStringList{name});
}

// A link is written through to its file and stays a link; the file keeps
// its permissions, and a link that leads nowhere makes the file it names.
TEST(AtomicFile, LinkIsWrittenThroughAndStays)
{
    struct TLinks {
        const char *what;
        // "@" stands for the temporary folder, making the target absolute.
        std::vector<std::pair<const char *, const char *>> links; // name, target ("@" for the folder)
        bool fileExists;
    };
    const TLinks cases[] = {
        {"absolute link", {{"list.dat", "@/sub/real.dat"}}, true},
        {"relative link into a folder", {{"list.dat", "sub/real.dat"}}, true},
        {"link to a link", {{"list.dat", "middle.dat"}, {"middle.dat", "sub/real.dat"}}, true},
        {"link that leads nowhere", {{"list.dat", "sub/real.dat"}}, false},
    };
    for (const TLinks &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        const QString file = dir.filePath(QStringLiteral("sub/real.dat"));
        if (c.fileExists) {
            WriteFileAtomically(file, "old");
            ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        }
        for (const auto &[name, target] : c.links) {
            const QString text = QString::fromUtf8(target).replace(QLatin1Char('@'), dir.path());
            ASSERT_TRUE(MakeLink(text, dir.filePath(QString::fromUtf8(name))));
        }
        const QString link = dir.filePath(QStringLiteral("list.dat"));
        const QString linkText = LinkText(link);

        WriteFileAtomically(link, "new");
        EXPECT_TRUE(S_ISLNK(LinkStatus(link).st_mode));
        // The link text is unchanged, so the link was not replaced by a file.
        EXPECT_EQ(LinkText(link), linkText);
        EXPECT_EQ(TTempFolder::read(file), "new");
        if (c.fileExists) {
            // 0640 is ReadOwner|WriteOwner|ReadGroup, set above; the rewrite keeps it.
            EXPECT_EQ(LinkStatus(file).st_mode & 0777, 0640U);
        }
        // Nothing besides real.dat is left in the folder of the file written through.
        EXPECT_EQ(Entries(dir.filePath(QStringLiteral("sub"))), QStringList{QStringLiteral("real.dat")});
    }
}

TEST(AtomicFile, KeepsThePermissionsOfTheOldFile)
{
    const TUmask mask(022);
    // Under umask 022 a new file would get 0644. Modes such as 0666 or 0604 can only come from
    // copying the old file's rights.
    for (const mode_t mode : {0600U, 0604U, 0640U, 0666U, 0755U}) {
        SCOPED_TRACE(mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.dat"));
        WriteFileAtomically(path, "old");
        ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0);
        WriteFileAtomically(path, "new");
        EXPECT_EQ(LinkStatus(path).st_mode & 0777, mode);
    }
}

TEST(AtomicFile, NewFileTakesTheUmask)
{
    // 0666 with 027 masked off gives 0640.
    const TUmask mask(027);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.dat"));
    WriteFileAtomically(path, "new");
    EXPECT_EQ(LinkStatus(path).st_mode & 0777, 0640U);
}

// In a folder that other users may write to, a link of one of them could
// send the settings anywhere: such a link is refused, one's own followed.
// The link's owner is the test's user; another is any other uid.
TEST(AtomicFile, OwnLinksOnlyRefusesALinkOfAnotherUser)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("elsewhere.ini"));
    WriteFileAtomically(file, "theirs");
    const QString link = dir.filePath(QStringLiteral("quillane.ini"));
    ASSERT_TRUE(MakeLink(file, link));

    // ownerOnly with geteuid()+1 makes the test's own link count as another user's, so the write
    // is refused and the file keeps "theirs".
    EXPECT_EQ(ErrorOf([&] { WriteFileAtomically(link, "ours", TLinkPolicy::ownerOnly(geteuid() + 1)); }),
              link + QStringLiteral(": A symbolic link of another user; not followed"));
    EXPECT_EQ(TTempFolder::read(file), "theirs");
    EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("elsewhere.ini"), QStringLiteral("quillane.ini")}));

    // With the test's own uid the link is followed and stays a link.
    WriteFileAtomically(link, "ours", TLinkPolicy::ownerOnly(geteuid()));
    EXPECT_TRUE(S_ISLNK(LinkStatus(link).st_mode));
    EXPECT_EQ(TTempFolder::read(file), "ours");
}

// Beyond the file-size limit (ulimit -f) the system sends SIGXFSZ, which
// would end the program without a word; with it ignored the save fails with
// "File too large" and the old file stays. In a child, as the limit and the
// signal are the process's.
TEST(AtomicFile, FileSizeLimitFailsTheSaveAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("channels.dat"));
    const QByteArray old(1000, 'o');
    WriteFileAtomically(path, old);

    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        IgnoreFileSizeLimitSignal();
        // A 4096-byte limit, while 100000 bytes are written.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const QString message = ErrorOf([&] { WriteFileAtomically(path, QByteArray(100000, 'n')); });
        // _exit ends the child without running the exit handlers of the test process it was forked
        // from.
        _exit(message == path + QStringLiteral(": File too large") ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Had SIGXFSZ ended the child, it would not have exited normally.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported as too large";
    EXPECT_EQ(TTempFolder::read(path), old);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("channels.dat")});
}

// The read limit; the refusal message names it as "Larger than 16 bytes".
constexpr qint64 kLimit = 16;

TEST(ReadSmallRegularFile, ReadsAFileWholeUpToTheLimit)
{
    QTemporaryDir dir;
    // An empty file, a short line and a file of exactly kLimit bytes, which the limit still
    // allows.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("a line\r\n"), QByteArray(kLimit, 'x')}) {
        SCOPED_TRACE(bytes.size());
        const QString path = dir.filePath(QStringLiteral("quillane.ini"));
        WriteFileAtomically(path, bytes);
        EXPECT_EQ(ReadSmallRegularFile(path, kLimit), bytes);
        const QString link = dir.filePath(QStringLiteral("own link.ini"));
        // Removes the link left by the previous round, so MakeLink can make it again.
        QFile::remove(link);
        ASSERT_TRUE(MakeLink(path, link));
        EXPECT_EQ(ReadSmallRegularFile(link, kLimit), bytes) << "one's own link is followed";
    }
}

TEST(ReadSmallRegularFile, MissingFileIsNone)
{
    QTemporaryDir dir;
    const QString nowhere = dir.filePath(QStringLiteral("nowhere.ini"));
    // A missing file or folder gives no value rather than an error.
    EXPECT_EQ(ReadSmallRegularFile(nowhere, kLimit), std::nullopt);
    EXPECT_EQ(ReadSmallRegularFile(dir.filePath(QStringLiteral("no folder/quillane.ini")), kLimit), std::nullopt);
    const QString link = dir.filePath(QStringLiteral("dangling.ini"));
    ASSERT_TRUE(MakeLink(nowhere, link));
    // An own link that leads nowhere also counts as missing.
    EXPECT_EQ(ReadSmallRegularFile(link, kLimit), std::nullopt);
}

TEST(ReadSmallRegularFile, RefusesWhatItMustNotRead)
{
    struct TRefused {
        const char *what;
        bool (*make)(const QString &path);
        uid_t linkOwner; // whose links are followed: the test's user, or another
        const char *reason;
    };
    const uid_t me = geteuid();
    const uid_t other = me + 1;
    const auto linkToFile = [](const QString &path) {
        return QFile(path + QStringLiteral(".real")).open(QIODevice::WriteOnly)
            && MakeLink(path + QStringLiteral(".real"), path);
    };
    const TRefused cases[] = {
        {"link of another user", linkToFile, other, "A symbolic link of another user; not followed"},
        {"link of another user that leads nowhere",
         [](const QString &path) { return MakeLink(path + QStringLiteral(".none"), path); }, other,
         "A symbolic link of another user; not followed"},
        {"link to /dev/zero", [](const QString &path) { return MakeLink(QStringLiteral("/dev/zero"), path); }, me,
         "Not a regular file but a device; left alone"},
        {"folder", [](const QString &path) { return QDir().mkdir(path); }, me,
         "Not a regular file but a folder; left alone"},
        {"file over the limit",
         [](const QString &path) {
             QFile file(path);
             // kLimit + 1 = 17 bytes, one over the limit.
             return file.open(QIODevice::WriteOnly) && file.write(QByteArray(kLimit + 1, 'x')) == kLimit + 1;
         },
         me, "Larger than 16 bytes; not read"},
    };
    for (const TRefused &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("quillane.ini"));
        ASSERT_TRUE(c.make(path));
        EXPECT_EQ(ErrorOf([&] { ReadSmallRegularFile(path, kLimit, TLinkPolicy::ownerOnly(c.linkOwner)); }),
                  path + QStringLiteral(": ") + QLatin1String(c.reason));
    }
}

// Opening a pipe for reading waits for a writer; the reader must not. Should
// it wait all the same, the test opens the pipe's other end to free it.
TEST(ReadSmallRegularFile, RefusesAPipeWithoutWaiting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quillane.ini"));
    ASSERT_TRUE(MakePipe(path));
    // The read runs on another thread, so a blocking open cannot hang the test itself.
    auto reading = std::async(std::launch::async, [&] { return ErrorOf([&] { ReadSmallRegularFile(path, kLimit); }); });
    if (reading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits for a writer";
        // The reader is waiting, so opening the write end without blocking succeeds and releases
        // it; the descriptor is closed at once.
        close(open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK));
    }
    // get() waits for the read to finish, whether it returned at once or was released above.
    EXPECT_EQ(reading.get(), path + QStringLiteral(": Not a regular file but a pipe (FIFO); left alone"));
}

} // namespace
