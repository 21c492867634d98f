/*
 * Reads small files only when they are regular files, following symbolic links one at a time and
 * checking each link's owner against a policy. ResolveLinks walks the chain with lstat and
 * readlink. ReadSmallRegularFile then opens the final path without following a link, checks the
 * opened descriptor with fstat, and has ReadWhole read it in chunks up to a byte limit. Every
 * refusal is thrown as a TFileError naming the path the caller gave, not the resolved one.
 */
#include "channels/RegularFile.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one lookup before it gives ELOOP.
constexpr int kMaxLinks = 40;

// What a file that is not a regular one is; links never get here.
QString KindName(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe (FIFO)");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

// readlink writes no closing zero, and a result that fills the whole buffer may have been cut, so
// it counts as too long. A relative target is read from the link's folder: the link "/a/b/l"
// pointing to "x" gives "/a/b/x".
QByteArray LinkTarget(const QString &path, const QByteArray &link)
{
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = readlink(link.constData(), buffer.data(), buffer.size());
    if (length < 0)
        throw SystemFileError(path, errno);
    if (size_t(length) == buffer.size())
        throw SystemFileError(path, ENAMETOOLONG);
    QByteArray target(buffer.data(), length);
    if (!target.startsWith('/'))
        target.prepend(link.left(link.lastIndexOf('/') + 1));
    return target;
}

// Closes a descriptor that was only read from.
class TReadDescriptor {
public:
    explicit TReadDescriptor(int fd) : m_fd(fd) {}
    ~TReadDescriptor() { ::close(m_fd); }
    TReadDescriptor(const TReadDescriptor &) = delete;
    TReadDescriptor &operator=(const TReadDescriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The size is checked before appending, so the array never grows past maxBytes. With maxBytes
// 20000, the first 16384 bytes are kept, and a second full chunk would make 32768, so the read
// throws.
QByteArray ReadWhole(const QString &path, int fd, qint64 maxBytes)
{
    QByteArray bytes;
    std::array<char, 16384> chunk{};
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw SystemFileError(path, errno);
        if (count == 0)
            return bytes;
        if (bytes.size() + count > maxBytes)
            throw TFileError::forFile(path, QStringLiteral("Larger than %1 bytes; not read").arg(maxBytes));
        bytes.append(chunk.data(), count);
    }
}

} // namespace

TLinkPolicy TLinkPolicy::ownLinksOnly()
{
    // The effective user ID is the user whose rights the opens use.
    return ownerOnly(geteuid());
}

TFileError SystemFileError(const QString &path, int error)
{
    return TFileError::forFile(path, qt_error_string(error));
}

TResolvedPath ResolveLinks(const QString &path, TLinkPolicy links)
{
    TResolvedPath resolved{QFile::encodeName(path), std::nullopt};
    // Each pass looks at the path without following it. A missing file returns with no status. A
    // link of another owner is refused before its target is read, and the 41st link in a chain
    // gives ELOOP.
    for (int followed = 0;; ++followed) {
        struct stat status {};
        if (lstat(resolved.path.constData(), &status) != 0) {
            if (errno == ENOENT)
                return resolved;
            throw SystemFileError(path, errno);
        }
        if (!S_ISLNK(status.st_mode)) {
            resolved.status = status;
            return resolved;
        }
        if (links.owner && status.st_uid != *links.owner)
            throw TFileError::forFile(path, QStringLiteral("A symbolic link of another user; not followed"));
        if (followed == kMaxLinks)
            throw SystemFileError(path, ELOOP);
        resolved.path = LinkTarget(path, resolved.path);
    }
}

void RequireRegularFile(const QString &path, mode_t mode)
{
    if (!S_ISREG(mode))
        throw TFileError::forFile(path, QStringLiteral("Not a regular file but %1; left alone").arg(KindName(mode)));
}

std::optional<QByteArray> ReadSmallRegularFile(const QString &path, qint64 maxBytes, TLinkPolicy links)
{
    const TResolvedPath resolved = ResolveLinks(path, links);
    if (!resolved.status)
        return std::nullopt;
    // What is there now may differ from what was looked at: no link may
    // have taken its place, a pipe must not block the open, and the opened
    // file itself must be a regular one.
    const int fd = ::open(resolved.path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    // With O_NOFOLLOW, ELOOP means a link now sits at the final name.
    if (fd < 0 && errno == ELOOP)
        throw TFileError::forFile(path, QStringLiteral("Became a symbolic link while it was opened; not followed"));
    if (fd < 0 && errno == ENOENT)
        return std::nullopt;
    if (fd < 0)
        throw SystemFileError(path, errno);
    // The descriptor is closed on every way out, including a throw.
    const TReadDescriptor file(fd);
    struct stat status {};
    if (fstat(file.fd(), &status) != 0)
        throw SystemFileError(path, errno);
    RequireRegularFile(path, status.st_mode);
    return ReadWhole(path, file.fd(), maxBytes);
}
