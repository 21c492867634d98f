/*
 * The quillane-cli entry point: it passes the arguments after the program name to RunCli and
 * returns its status.
 */
#include "channels/AtomicFile.h"
#include "cli/CliCommands.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    IgnoreFileSizeLimitSignal();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCli(app.arguments().mid(1), out, err);
}
