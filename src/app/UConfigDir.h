#pragma once
// The configuration folder: where the settings file lies and where the open
// and save dialogs start. It follows the viewer's installation, which says in
// its UserMode.ini whether it keeps its data per user or for all users, and
// below which sub-folder; without a usable answer it is the program folder.

#include <QString>

#include <sys/types.h>
#include <unistd.h>

// Reads UserMode.ini once at start: beside the program, or one folder up when
// the program folder's path contains "plugins".
void ReadUserMode();
// The same for a given program folder.
void ReadUserModeFor(const QString &programFolder);

// The program folder as ReadUserMode took it, ending in a separator.
QString ProgramFolder();

// The configuration folder, ending in a separator; never empty. Creates the
// sub-folder when it is missing. Where the answer would be the program folder
// but this user may not write there (an installed copy), it is the user's own
// configuration folder. Does the whole work on every call.
QString GetConfigDir();

// The user's own configuration folder, ~/.config/Quillane/ (XDG), made when
// missing; ends in a separator.
QString UserConfigFolder();

// Whether this user may make files in the folder: it can be written, or it
// is missing and the nearest folder above it that exists can be written.
bool IsWritableFolder(const QString &folder);

// The system call that tells whether a path may be written (access(2));
// tests put their own in place, since the tests may run as root.
using TAccessCall = int (*)(const char *path, int mode);
TAccessCall &AccessCall();

// The settings file of that name for this user (`user`: the user id the
// checks take as this user's). It lies in the configuration folder where it
// can be the user's own there: missing from a folder the user may write in,
// or a regular file of the user's, reached through no link of anyone else.
// Otherwise, as where another user's file or link, a pipe or a device sits
// at the name in a folder all users share, it lies in the user's own
// configuration folder (~/.config/Quillane/), made when missing.
QString SettingsFilePath(const QString &fileName, uid_t user = ::geteuid());
