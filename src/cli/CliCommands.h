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

// args holds the arguments after the program name: options (-h, --help,
// -v, --version), then a command and its files, as the usage says. --help
// and --version print on out; every error goes to err, naming its file.
int RunCli(const QStringList &args, QTextStream &out, QTextStream &err);
