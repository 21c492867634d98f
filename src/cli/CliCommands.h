#pragma once
// quillane-cli: converting and listing channel lists without a window, with
// the editor's own load and save.

#include <QStringList>
#include <QTextStream>

enum TCliExit {
    kExitDone = 0,
    kExitRejected = 1, // "Wrong Channelfile"
    kExitError = 2,    // usage, missing input, file error
};

// args holds the arguments after the program name.
int RunCli(const QStringList &args, QTextStream &out, QTextStream &err);
