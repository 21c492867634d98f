// The readers on the shapes of text that once took many times their size of
// memory, or time growing faster than their size: each load of a file of
// about 10 MB, or of the size named, runs in a child process, which tells
// its time and the most memory it held beyond what it had when it began.
// The INI shapes are read as channel lists and, as the program's own INI
// files are, as INI text.

#include "BenchFiles.h"
#include "PeakInChild.h"

#include "channels/AtomicFile.h"
#include "channels/IniText.h"
#include "tree/ChannelListFile.h"
#include "tree/ChannelTree.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFileInfo>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kMegabyte = 1 << 20;

struct TShape {
    const char *name;
    const char *fileName;
    std::function<QByteArray()> text;
};

// Sections of every name of four of 64 characters, each name once, up to `count`.
QByteArray ManyNamedSections(int count)
{
    const QByteArray letters = "abcdefghijklmnopqrstuvwxyz0123456789!\"#$%&'()*+,-./:<=>?@^_`{|}\\";
    QByteArray text;
    for (int n = 0; n < count; ++n) {
        text += '[';
        for (int digit = 0, rest = n; digit < 4; ++digit, rest /= 64)
            text += letters[rest % 64];
        text += "]\n";
    }
    return text;
}

const std::vector<TShape> &Shapes()
{
    static const std::vector<TShape> shapes = {
        {"tsv: a 1 MB column name over 20,000 one-value lines", "long-name.csv",
         [] { return QByteArray(kMegabyte, 'x') + "\r\n" + QByteArray("1\r\n").repeated(20000); }},
        {"tsv: a 1 MB name joined to the names of 20,000 channels", "joined-name.csv",
         [] {
             return "Frequency\tName=" + QByteArray(kMegabyte, 'x') + "\r\n" + QByteArray("1\ta\r\n").repeated(20000);
         }},
        {"tsv: a header and 10 million empty lines", "empty-lines.csv",
         [] { return "Name\tFrequency\r\n" + QByteArray(10 * kMegabyte, '\n'); }},
        {"tsv: 5 million columns", "columns.csv",
         [] { return QByteArray("[\t").repeated(5 * kMegabyte) + "\r\n1\r\n"; }},
        {"tsv: a million one-value channel lines (2 MB)", "channels.csv",
         [] { return "Frequency\r\n" + QByteArray("1\n").repeated(kMegabyte); }},
        {"ini: 3.5 million empty sections", "sections.ini", [] { return QByteArray("[]\n").repeated(3500000); }},
        {"ini: sections of two names in turn", "sections-in-turn.ini",
         [] { return QByteArray("[a]\n[]\n").repeated(1500000); }},
        {"ini: 1.5 million sections of their own names", "section-names.ini",
         [] { return ManyNamedSections(1500000); }},
        {"ini: 3.5 million keys", "keys.ini",
         [] { return "[Channel0]\nFrequency=1\n" + QByteArray("a=\n").repeated(3500000); }},
        {"ini: 10 million empty lines", "empty-lines.ini",
         [] { return "[Channel0]\nFrequency=1\n" + QByteArray(10 * kMegabyte, '\n'); }},
        {"ini: a 10 MB key", "long-key.ini",
         [] { return "[Channel0]\n" + QByteArray(10 * kMegabyte, 'k') + "=1\nFrequency=1\n"; }},
        {"ini: a 10 MB value", "long-value.ini",
         [] { return "[Channel0]\nFrequency=1\nName=" + QByteArray(10 * kMegabyte, 'v') + "\n"; }},
    };
    return shapes;
}

// The shape's file, written once.
QString ShapePath(const TShape &shape)
{
    const QString path = BenchFilePath(QString::fromLatin1(shape.fileName));
    if (!QFileInfo::exists(path))
        WriteFileAtomically(path, shape.text());
    return path;
}

void Report(benchmark::State &state, const TChildRun &run, double inputBytes)
{
    if (!run.finished) {
        state.SkipWithError("the child did not finish");
        return;
    }
    state.SetIterationTime(run.seconds);
    state.counters["input_MB"] = inputBytes / kMegabyte;
    state.counters["peak_MB"] = double(run.peakBytes) / kMegabyte;
    state.counters["peak_per_input_byte"] = double(run.peakBytes) / inputBytes;
    state.counters["nodes_or_sections"] = double(run.result);
}

// Argument: the shape. The whole load, as the editor opens the file.
void BM_LoadShape(benchmark::State &state)
{
    const TShape &shape = Shapes()[size_t(state.range(0))];
    state.SetLabel(shape.name);
    const QString path = ShapePath(shape);
    const auto size = double(QFileInfo(path).size());
    for (auto _ : state) {
        Report(state, RunInChild([&path] {
                   ChannelTree tree;
                   LoadChannelList(path, tree);
                   return std::int64_t(tree.nodeCount());
               }),
               size);
    }
}

// Argument: the shape, INI ones only. The text in memory before the child
// begins, parsed as the program's own INI files are.
void BM_ParseShape(benchmark::State &state)
{
    const TShape &shape = Shapes()[size_t(state.range(0))];
    state.SetLabel(shape.name);
    const QByteArray text = ReadBenchFile(ShapePath(shape));
    for (auto _ : state)
        Report(state, RunInChild([&text] { return std::int64_t(TIniText::parse(text).sections().size()); }),
               double(text.size()));
}

void ShapeArguments(benchmark::internal::Benchmark *benchmark, bool iniOnly)
{
    for (size_t index = 0; index < Shapes().size(); ++index) {
        if (!iniOnly || QByteArrayView(Shapes()[index].fileName).endsWith(".ini"))
            benchmark->Arg(static_cast<int64_t>(index));
    }
}

} // namespace

BENCHMARK(BM_LoadShape)
    ->Apply([](benchmark::internal::Benchmark *benchmark) { ShapeArguments(benchmark, false); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ParseShape)
    ->Apply([](benchmark::internal::Benchmark *benchmark) { ShapeArguments(benchmark, true); })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

BENCHMARK_MAIN();
