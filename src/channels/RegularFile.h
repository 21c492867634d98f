#pragma once
// Files that must be regular files of ours: following symbolic links with a
// check of their owner, refusing devices, pipes, sockets and folders, and
// reading small files whole. The settings and language files live in a folder
// that other users may write to; there a link planted by one of them could
// lead a read or a save to a file of theirs choosing.

#include "channels/FileError.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// Whose symbolic links are followed.
struct TLinkPolicy {
    // Every link, whoever owns it: channel lists go wherever their links lead.
    static TLinkPolicy anyOwner() { return {}; }
    // Only links owned by this user; a link of anyone else is refused.
    static TLinkPolicy ownerOnly(uid_t user) { return {user}; }
    // Only links of the user this program runs as.
    static TLinkPolicy ownLinksOnly();

    std::optional<uid_t> owner;
};

// What a path names once its symbolic links are followed: the path of the
// file itself, and its status unless nothing is there.
struct TResolvedPath {
    QByteArray path;
    std::optional<struct stat> status;
};

// Follows the links of path (a relative link from the link's folder). Throws
// TFileError naming path for a link the policy refuses, a loop of links, or a
// lookup that fails other than for a missing file.
TResolvedPath ResolveLinks(const QString &path, TLinkPolicy links);

// Throws TFileError naming path unless mode is that of a regular file.
void RequireRegularFile(const QString &path, mode_t mode);

// "<path>: <the system's text for error>", as errno gives it.
TFileError SystemFileError(const QString &path, int error);

// The bytes of a small regular file, or none when it does not exist. Throws
// TFileError, which names the file and the reason, when it exists but is
// refused: a link the policy refuses, anything but a regular file (a pipe does
// not block the open, a link to /dev/zero is not read), a file larger than
// maxBytes, or a failed read. What sits at the name is checked again on the
// opened file, so a swap between the check and the open is refused too.
std::optional<QByteArray> ReadSmallRegularFile(const QString &path, qint64 maxBytes,
                                               TLinkPolicy links = TLinkPolicy::ownLinksOnly());
