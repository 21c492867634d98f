#include "cli/CliCommands.h"

#include "channels/FileError.h"
#include "channels/ProgramTexts.h"
#include "tree/ChannelListFile.h"
#include "tree/ChannelTree.h"

namespace {

const char *const kUsage = "usage: quillane-cli convert IN OUT   convert a channel list (format by OUT's extension)\n"
                           "       quillane-cli list IN          print the tree of a channel list\n";

const char *KindWord(TNodeKind kind)
{
    static const char *const kWords[] = {"root",           "video-branch",  "audio-branch",  "video-category",
                                         "audio-category", "video-channel", "audio-channel", "audio-track"};
    return kWords[kind];
}

QString LanguageText(const TTuningData &tuning)
{
    return QString::fromLatin1(tuning.Language, qsizetype(qstrnlen(tuning.Language, sizeof tuning.Language)));
}

QString PolarityText(const TTuningData &tuning)
{
    if (tuning.TunerType == 1)
        return tuning.Polarity == 0 ? QStringLiteral("h") : QStringLiteral("v");
    return QString::number(tuning.Polarity);
}

QString TuningSummary(const TNode &node)
{
    const TTuningData &t = node.data.Tuning;
    const QString flags = QStringLiteral(" flags=0x%1").arg(t.Encrypted, 2, 16, QLatin1Char('0'));
    if (node.kind == nkAudioTrack) {
        return QStringLiteral(" apid=%1 lang=%2 ac3=%3").arg(t.APID).arg(LanguageText(t)).arg(t.AC3) + flags;
    }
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
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        out << QStringLiteral("  ").repeated(node->depth()) << KindWord(node->kind) << " \"" << node->data.Name << '"';
        if (node->kind >= nkVideoChannel)
            out << TuningSummary(*node);
        out << '\n';
    }
}

QString Counted(int count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

// Loads IN; on failure says why and gives the exit status, else -1.
int Load(const QString &fileName, ChannelTree &tree, QTextStream &err)
{
    switch (LoadChannelList(fileName, tree)) {
    case TLoadOutcome::Loaded: return -1;
    case TLoadOutcome::Missing: err << "quillane-cli: " << fileName << ": no such file\n"; return kExitError;
    case TLoadOutcome::WrongHeader: err << ProgramText(TProgramText::WrongChannelfile) << '\n'; return kExitRejected;
    case TLoadOutcome::NotRead:
        err << "quillane-cli: " << fileName << ": no channel list could be read from this text file\n";
        return kExitRejected;
    }
    return kExitError;
}

int Convert(const QString &in, const QString &outName, QTextStream &out, QTextStream &err)
{
    ChannelTree tree;
    if (const int status = Load(in, tree, err); status >= 0)
        return status;
    const TSaveSummary summary = SaveChannelList(outName, tree, TSaveNodes::All);
    switch (summary.outcome) {
    case TSaveSummary::Written:
        out << "wrote " << outName << ": " << Counted(summary.roots, "root", "roots") << ", "
            << Counted(summary.categories, "category", "categories") << ", "
            << Counted(summary.channels, "channel", "channels") << ", "
            << Counted(summary.audioTracks, "audio track", "audio tracks") << '\n';
        return kExitDone;
    case TSaveSummary::NothingSelected:
        out << in << " holds no entries: " << outName << " was not written\n";
        return kExitDone;
    case TSaveSummary::NoFileName:
        err << "quillane-cli: " << outName << ": names a folder, not a file\n";
        return kExitError;
    }
    return kExitError;
}

int List(const QString &in, QTextStream &out, QTextStream &err)
{
    ChannelTree tree;
    if (const int status = Load(in, tree, err); status >= 0)
        return status;
    PrintTree(tree, out);
    return kExitDone;
}

} // namespace

int RunCli(const QStringList &args, QTextStream &out, QTextStream &err)
{
    try {
        if (args.size() == 3 && args[0] == QLatin1String("convert"))
            return Convert(args[1], args[2], out, err);
        if (args.size() == 2 && args[0] == QLatin1String("list"))
            return List(args[1], out, err);
    } catch (const TFileError &error) {
        err << "quillane-cli: " << error.message() << '\n';
        return kExitError;
    }
    err << kUsage;
    return kExitError;
}
