#include "app/UConfigDir.h"
#include "app/UMain.h"
#include "channels/AtomicFile.h"

#include "ProgramVersion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

const char *const kUsage = "Usage: quillane [OPTION]... [LIST]\n"
                           "Edit the channel lists of the Orvanta TV viewer; LIST, when given, opens in the\n"
                           "source pane.\n"
                           "\n"
                           "Options:\n"
                           "  -h, --help     print this help and exit\n"
                           "  -v, --version  print the version and exit\n"
                           "Qt's own options, such as -platform NAME or -style NAME, are taken too.\n";

constexpr int kExitUsage = 2;

// The command line: the list to open, or the exit status of a command line
// that is answered without a window.
struct TCommandLine {
    QString list;
    std::optional<int> exitStatus;
};

// Reads the arguments (the program's name first). reportErrors: whether an
// unknown option or a second list is an error to report, or only a sign that
// the arguments still hold Qt's own options, which QApplication takes out.
std::optional<TCommandLine> ReadCommandLine(const QStringList &arguments, bool reportErrors)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({help, version});
    const bool parsed = parser.parse(arguments);
    const QStringList lists = parser.positionalArguments();
    if (!parsed || lists.size() > 1) {
        if (!reportErrors)
            return std::nullopt;
        QTextStream err(stderr);
        err << "quillane: " << (parsed ? QStringLiteral("more than one list given") : parser.errorText()) << '\n'
            << kUsage;
        return TCommandLine{QString(), kExitUsage};
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        QTextStream out(stdout);
        if (parser.isSet(help))
            out << kUsage;
        else
            out << "quillane " << kProgramVersion << '\n';
        return TCommandLine{QString(), 0};
    }
    return TCommandLine{lists.value(0), std::nullopt};
}

QStringList ArgumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    IgnoreFileSizeLimitSignal();
    // --help and --version are answered before QApplication, which needs a
    // display. A command line that is not ours alone, as with Qt's own options
    // (-platform, -style, ...), is read once QApplication has taken those out;
    // what is left wrong then is an error.
    if (const auto early = ReadCommandLine(ArgumentsOf(argc, argv), false); early && early->exitStatus)
        return *early->exitStatus;
    QApplication app(argc, argv);
    const TCommandLine commandLine = *ReadCommandLine(QApplication::arguments(), true);
    if (commandLine.exitStatus)
        return *commandLine.exitStatus;
    ReadUserMode();
    TfrmMain window(commandLine.list);
    window.show();
    QTimer::singleShot(0, &window, &TfrmMain::offerRecoveryCopies);
    return QApplication::exec();
}
