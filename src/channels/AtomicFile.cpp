#include "channels/AtomicFile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kNameAttempts = 100;

// A short name beside the target, so that a target name of the longest
// length the file system allows still leaves room for it.
QByteArray TemporaryName(const QByteArray &target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = target.left(target.lastIndexOf('/') + 1) + ".quillane-";
    for (int i = 0; i < 8; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

} // namespace

TSaveCalls &SaveCalls()
{
    static TSaveCalls calls{::write, ::fdatasync, ::close, ::rename};
    return calls;
}

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

TAtomicFile::TAtomicFile(const QString &path, TLinkPolicy links) : m_path(path)
{
    const TResolvedPath target = ResolveLinks(path, links);
    if (target.status)
        RequireRegularFile(path, target.status->st_mode);
    m_target = target.path;
    // The old file's permissions, or those of a new file under the umask.
    const mode_t mode = target.status ? target.status->st_mode & 0777 : 0666;
    for (int attempt = 1; m_fd < 0; ++attempt) {
        m_temporary = TemporaryName(m_target);
        m_fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (m_fd < 0 && (errno != EEXIST || attempt == kNameAttempts)) {
            m_temporary.clear();
            throw SystemFileError(path, errno);
        }
    }
    // The umask narrowed what open gave; the old file's permissions stay whole.
    if (target.status && fchmod(m_fd, mode) != 0)
        fail(errno);
}

TAtomicFile::~TAtomicFile()
{
    discard();
}

void TAtomicFile::write(QByteArrayView bytes)
{
    const char *next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t count = SaveCalls().write(m_fd, next, size_t(left));
        if (count < 0 && errno == EINTR)
            continue;
        // A full disk answers with a short count first and an error next;
        // a count of nothing without an error would never end.
        if (count <= 0)
            fail(count < 0 ? errno : EIO);
        next += count;
        left -= count;
    }
}

void TAtomicFile::commit()
{
    int synced = 0;
    do {
        synced = SaveCalls().fdatasync(m_fd);
    } while (synced != 0 && errno == EINTR);
    if (synced != 0)
        fail(errno);
    // The descriptor is gone after close, whatever it answers.
    if (SaveCalls().close(std::exchange(m_fd, -1)) != 0)
        fail(errno);
    if (SaveCalls().rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(errno);
    m_temporary.clear();
}

void TAtomicFile::fail(int error)
{
    discard();
    throw SystemFileError(m_path, error);
}

void TAtomicFile::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_temporary.isEmpty())
        ::unlink(std::exchange(m_temporary, QByteArray()).constData());
}

void WriteFileAtomically(const QString &path, QByteArrayView bytes, TLinkPolicy links)
{
    TAtomicFile file(path, links);
    file.write(bytes);
    file.commit();
}
