/*
 * The commands of quillane-cli. RunCli parses the options and the command, checks that each option
 * goes with its command and that the number of files fits, and then hands on to Convert or List.
 * Both first load IN through Load, which turns each load outcome or thrown file error into a
 * message on err and an exit status, or -1 to go on. Convert warns of the names OUT would change
 * before it saves, and with --strict it stops there. List prints either the tree or the groups of
 * equal channels.
 */
#include "cli/CliCommands.h"

#include "channels/FileError.h"
#include "channels/ProgramTexts.h"
#include "tree/ChangedNames.h"
#include "tree/ChannelListFile.h"
#include "tree/ChannelTree.h"
#include "tree/DuplicateChannels.h"

#include "ProgramVersion.h"

#include <QCommandLineParser>

namespace {

const char *const kUsage = "Usage: quillane-cli [OPTION]... convert [--strict] IN OUT\n"
                           "       quillane-cli [OPTION]... list [--duplicates] IN\n"
                           "Convert and list channel lists of the Orvanta TV viewer with the editor's own\n"
                           "load and save code.\n"
                           "\n"
                           "Commands:\n"
                           "  convert IN OUT  load IN and save every entry as OUT, in the format of OUT's\n"
                           "                  name (.ini, .csv, .txt text; any other name the binary list);\n"
                           "                  warn of each name OUT will not hold as it is\n"
                           "  list IN         print the tree of IN, one entry a line\n"
                           "\n"
                           "Options:\n"
                           "  --strict        convert: write nothing when a name would not be held as it is\n"
                           "  --duplicates    list: print the groups of equal channels instead of the tree\n"
                           "  -h, --help      print this help and exit\n"
                           "  -v, --version   print the version and exit\n"
                           "\n"
                           "Exit status: 0 done; 1 the file was rejected, or --strict found names OUT would\n"
                           "change; 2 usage error, missing input or a file error.\n";

const char *KindWord(TNodeKind kind)
{
    // The words are indexed by kind, so their order must follow the values of TNodeKind.
    static const char *const kWords[] = {"root",           "video-branch",  "audio-branch",  "video-category",
                                         "audio-category", "video-channel", "audio-channel", "audio-track"};
    return kWords[kind];
}

QString LanguageText(const TTuningData &tuning)
{
    return QString::fromLatin1(LanguageBytes(tuning.Language));
}

QString PolarityText(const TTuningData &tuning)
{
    // For tuner type 1 the polarity is shown as a letter: 0 is h and any other value is v. Other
    // tuner types show the number.
    if (tuning.TunerType == 1)
        return tuning.Polarity == 0 ? QStringLiteral("h") : QStringLiteral("v");
    return QString::number(tuning.Polarity);
}

QString TuningSummary(const TNode &node)
{
    const TTuningData &t = node.data.Tuning;
    // The flags byte as two hex digits; for example 8 gives flags=0x08. It ends every summary.
    const QString flags = QStringLiteral(" flags=0x%1").arg(t.Encrypted, 2, 16, QLatin1Char('0'));
    // An audio track shows only its audio fields, while a channel shows its whole tuning.
    if (node.kind == nkAudioTrack) {
        return QStringLiteral(" apid=%1 lang=%2 ac3=%3").arg(t.APID).arg(LanguageText(t)).arg(t.AC3) + flags;
    }
    // The little-endian 32-bit fields are converted to plain integers before they are formatted.
    return QStringLiteral(" type=%1 freq=%2 pol=%3 sr=%4 vpid=%5 apid=%6 sid=%7 orbit=%8 diseqc=%9")
               .arg(t.TunerType)
               .arg(quint32(t.Frequency))
               .arg(PolarityText(t))
               .arg(quint32(t.Symbolrate))
               .arg(t.VPID)
               .arg(t.APID)
               .arg(t.SID)
               .arg(t.OrbitalPos)
               .arg(t.DiseqC)
        + flags;
}

void PrintTree(const ChannelTree &tree, QTextStream &out)
{
    // Every node is visited in tree order and indented by two spaces for each level of depth.
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        out << QStringLiteral("  ").repeated(node->depth()) << KindWord(node->kind) << " \"" << node->data.Name << '"';
        // Only kinds from nkVideoChannel on, meaning channels and audio tracks, get a tuning
        // summary. Roots, branches and categories print only their kind and name.
        if (node->kind >= nkVideoChannel)
            out << TuningSummary(*node);
        out << '\n';
    }
}

// A line "group N" for each group of equal channels, then a line for each of
// its channels: its place in the tree and its tuning.
void PrintDuplicates(const ChannelTree &tree, QTextStream &out)
{
    int number = 0;
    for (const std::vector<TNode *> &group : FindDuplicateChannels(tree).byGroup()) {
        // Groups are numbered from 1 in the order byGroup gives them.
        out << "group " << ++number << '\n';
        for (const TNode *channel : group)
            out << "  \"" << NodePath(*channel) << '"' << TuningSummary(*channel) << '\n';
    }
}

QString Counted(int count, const char *one, const char *many)
{
    // The singular is used only for exactly 1; a count of 0 gives, for example, "0 roots".
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

// "quillane-cli: FILE: what", naming the file even where the error's own text
// does not.
void FileMessage(QTextStream &err, const QString &fileName, const QString &what)
{
    err << "quillane-cli: ";
    // The file name is left out when the message already begins with "FILE: ", so it is not
    // printed twice.
    if (!what.startsWith(fileName + QLatin1String(": ")))
        err << fileName << ": ";
    err << what << '\n';
}

// Loads IN; on failure says why and gives the exit status, else -1.
int Load(const QString &fileName, ChannelTree &tree, QTextStream &err)
{
    try {
        switch (LoadChannelList(fileName, tree)) {
        // Loaded gives -1, so callers go on whenever the status is below 0.
        case TLoadOutcome::Loaded: return -1;
        // A missing input is an error (2), while a file that was read but rejected gives 1.
        case TLoadOutcome::Missing: FileMessage(err, fileName, QStringLiteral("no such file")); return kExitError;
        case TLoadOutcome::WrongHeader:
            FileMessage(err, fileName, ProgramText(TProgramText::WrongChannelfile));
            return kExitRejected;
        case TLoadOutcome::NotRead:
            FileMessage(err, fileName, QStringLiteral("no channel list could be read from this text file"));
            return kExitRejected;
        }
    } catch (const TFileError &error) {
        // After a file error, control falls through to kExitError below, as it also does for an
        // outcome outside the switch.
        FileMessage(err, fileName, error.message());
    }
    return kExitError;
}

// A warning for each name OUT will not hold as it is; with `strict` they
// keep OUT from being written. True when it may be written.
bool MayWriteNames(const ChannelTree &tree, const QString &outName, bool strict, QTextStream &err)
{
    // The check uses the format SaveChannelList picks from the same file name, so the warnings
    // concern the format OUT will be written in.
    const std::vector<TChangedName> changed = NamesChangedBySave(tree, TSaveNodes::All, SaveFormatForFileName(outName));
    for (const TChangedName &name : changed)
        FileMessage(err, outName, QStringLiteral("warning: \"%1\" is written as \"%2\"").arg(name.path, name.written));
    // Without --strict the warnings are advice only; with it, any changed name stops the save.
    if (!strict || changed.empty())
        return true;
    FileMessage(err, outName,
                QStringLiteral("not written: %1 would not be held as shown")
                    .arg(Counted(int(changed.size()), "name", "names")));
    return false;
}

int Convert(const QString &in, const QString &outName, bool strict, QTextStream &out, QTextStream &err)
{
    ChannelTree tree;
    // A status of 0 or more means the load failed, and it is returned unchanged.
    if (const int status = Load(in, tree, err); status >= 0)
        return status;
    if (!MayWriteNames(tree, outName, strict, err))
        return kExitRejected;
    TSaveSummary summary;
    try {
        // An error while writing is reported under OUT's name with status 2.
        summary = SaveChannelList(outName, tree, TSaveNodes::All);
    } catch (const TFileError &error) {
        FileMessage(err, outName, error.message());
        return kExitError;
    }
    switch (summary.outcome) {
    case TSaveSummary::Written:
        out << "wrote " << outName << ": " << Counted(summary.roots, "root", "roots") << ", "
            << Counted(summary.categories, "category", "categories") << ", "
            << Counted(summary.channels, "channel", "channels") << ", "
            << Counted(summary.audioTracks, "audio track", "audio tracks") << '\n';
        return kExitDone;
    // An IN without entries writes no file and still ends with status 0.
    case TSaveSummary::NothingSelected:
        out << in << " holds no entries: " << outName << " was not written\n";
        return kExitDone;
    // A binary OUT whose path has no file name part, such as one ending in a separator.
    case TSaveSummary::NoFileName:
        FileMessage(err, outName, QStringLiteral("names a folder, not a file"));
        return kExitError;
    }
    // Reached only for an outcome outside the three cases above.
    return kExitError;
}

int List(const QString &in, bool duplicates, QTextStream &out, QTextStream &err)
{
    ChannelTree tree;
    if (const int status = Load(in, tree, err); status >= 0)
        return status;
    if (duplicates)
        PrintDuplicates(tree, out);
    else
        PrintTree(tree, out);
    return kExitDone;
}

int UsageError(QTextStream &err, const QString &what)
{
    // An empty text prints only the usage, without an error line.
    if (!what.isEmpty())
        err << "quillane-cli: " << what << '\n';
    err << kUsage;
    return kExitError;
}

} // namespace

int RunCli(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption strict(QStringLiteral("strict"));
    const QCommandLineOption duplicates(QStringLiteral("duplicates"));
    parser.addOptions({help, version, strict, duplicates});
    // QCommandLineParser takes the program name as the first argument, so one is put before args.
    if (!parser.parse(QStringList(QStringLiteral("quillane-cli")) + args))
        return UsageError(err, parser.errorText());
    // --help is checked before --version, so it wins when both are given.
    if (parser.isSet(help)) {
        out << kUsage;
        return kExitDone;
    }
    if (parser.isSet(version)) {
        out << "quillane-cli " << kProgramVersion << '\n';
        return kExitDone;
    }
    const QStringList operands = parser.positionalArguments();
    if (operands.isEmpty())
        return UsageError(err, QStringLiteral("no command given"));
    // The first operand is the command and the rest are its files.
    const QString &command = operands[0];
    const bool convert = command == QLatin1String("convert");
    // Options are checked against the command before the operands are counted, so "list --strict
    // IN" reports the option.
    if (parser.isSet(strict) && !convert)
        return UsageError(err, QStringLiteral("--strict goes with convert"));
    if (parser.isSet(duplicates) && command != QLatin1String("list"))
        return UsageError(err, QStringLiteral("--duplicates goes with list"));
    if (convert)
        return operands.size() == 3 ? Convert(operands[1], operands[2], parser.isSet(strict), out, err)
                                    : UsageError(err, QStringLiteral("convert takes two files, IN and OUT"));
    if (command == QLatin1String("list"))
        return operands.size() == 2 ? List(operands[1], parser.isSet(duplicates), out, err)
                                    : UsageError(err, QStringLiteral("list takes one file, IN"));
    return UsageError(err, QStringLiteral("unknown command '%1'").arg(command));
}
