#pragma once
// The configuration folder: where the settings file lies and where the open
// and save dialogs start. It follows the viewer's installation, which says in
// its UserMode.ini whether it keeps its data per user or for all users, and
// below which sub-folder; without a usable answer it is the program folder.

#include <QString>

// Reads UserMode.ini once at start: beside the program, or one folder up when
// the program folder's path contains "plugins".
void ReadUserMode();
// The same for a given program folder.
void ReadUserModeFor(const QString &programFolder);

// The program folder as ReadUserMode took it, ending in a separator.
QString ProgramFolder();

// The configuration folder, ending in a separator; never empty. Creates the
// sub-folder when it is missing. Does the whole work on every call.
QString GetConfigDir();
