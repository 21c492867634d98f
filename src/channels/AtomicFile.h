#pragma once

#include "channels/RegularFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <sys/types.h>

// A file replaced through a temporary file and a rename: a save that fails
// part-way leaves the old file as it was. A symbolic link is written through
// and stays a link; a device, pipe, socket or folder is never replaced. Every
// call that reaches the disk is checked, the sync and the close included, so
// that a file that may not have reached the disk never takes the old one's
// place. Throws TFileError with the file's name and the system's reason; the
// temporary file is removed then.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString &path, TLinkPolicy links = TLinkPolicy::anyOwner());
    // Removes the temporary file of a save that did not commit.
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile &) = delete;
    TAtomicFile &operator=(const TAtomicFile &) = delete;

    void write(QByteArrayView bytes);
    // Puts the new file in place of the old one.
    void commit();

private:
    [[noreturn]] void fail(int error);
    void discard();

    QString m_path;      // as the caller named it, for the messages
    QByteArray m_target; // the file replaced, its links followed
    QByteArray m_temporary;
    int m_fd = -1;
};

// Replaces the file with the bytes at once.
void WriteFileAtomically(const QString &path, QByteArrayView bytes, TLinkPolicy links = TLinkPolicy::anyOwner());

// Lets a write beyond the file-size limit (ulimit -f) fail with "File too
// large" instead of killing the program with SIGXFSZ. Called once at start.
void IgnoreFileSizeLimitSignal();

// The calls by which a save reaches the disk, so that tests can make one of
// them fail; they are the system's own otherwise.
struct TSaveCalls {
    ssize_t (*write)(int fd, const void *bytes, size_t count);
    int (*fdatasync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char *from, const char *to);
};
TSaveCalls &SaveCalls();
