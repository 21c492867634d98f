// Loading and saving a list of 100,000 channels and 10,000 audio tracks in
// each format; the binary list beside its floors (the least the work can
// cost) and the load beside a QStandardItemModel of the same nodes; loading
// lists whose every channel is in a category or a root of its own beside
// lists of 500 categories; reading INI text and the tab-separated records on
// their own; sorting the list by name and back into the order of the file;
// then the heap a loaded list holds.

#include "BenchFiles.h"
#include "GeneratedList.h"
#include "HeapInUse.h"
#include "LoadFloor.h"
#include "StandardItemList.h"

#include "channels/AtomicFile.h"
#include "channels/IniText.h"
#include "channels/TabSeparatedFile.h"
#include "tree/ChannelListFile.h"
#include "tree/ChannelTree.h"
#include "tree/SortList.h"

#include <benchmark/benchmark.h>

#include <QStandardItemModel>

#include <QFileInfo>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace {

const int kRecords = GeneratedRecordCount();

void CountRecords(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * kRecords);
}

const ChannelTree &SelectedTree()
{
    static const std::unique_ptr<ChannelTree> tree = [] {
        auto loaded = std::make_unique<ChannelTree>();
        LoadChannelList(GeneratedListPath(), *loaded);
        loaded->selectAll();
        return loaded;
    }();
    return *tree;
}

// The benchmarks' argument: 0 binary, 1 INI, 2 tab-separated.
TSaveFormat FormatOf(const benchmark::State &state)
{
    return static_cast<TSaveFormat>(state.range(0));
}

QString FileNameOf(TSaveFormat format)
{
    switch (format) {
    case TSaveFormat::Ini: return QStringLiteral("list.ini");
    case TSaveFormat::TabSeparated: return QStringLiteral("list.csv");
    case TSaveFormat::Binary: break;
    }
    return QStringLiteral("list.dat");
}

// The generated list in each format, written once.
const QString &ListPath(TSaveFormat format)
{
    static std::map<TSaveFormat, QString> paths;
    QString &path = paths[format];
    if (path.isEmpty()) {
        path = BenchFilePath(FileNameOf(format));
        SaveChannelList(path, SelectedTree());
    }
    return path;
}

void CountRecordsAndBytes(benchmark::State &state, const QString &path)
{
    CountRecords(state);
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

// Every run loads over the list of the run before and so frees it first, as
// the editor does when it opens a list; the floor and the baseline do the same.
void BM_LoadList(benchmark::State &state)
{
    const QString &path = ListPath(FormatOf(state));
    ChannelTree tree;
    for (auto _ : state)
        LoadChannelList(path, tree);
    CountRecordsAndBytes(state, path);
}

// Arguments: the channels, the groups they are spread over, and whether the
// groups are categories (0: five roots of groups / 5 categories each) or
// roots (1: a category each). Time linear in the number of groups shows as
// about the same time for 500 categories and for a group a channel.
void BM_LoadGroups(benchmark::State &state)
{
    const auto channels = static_cast<int>(state.range(0));
    const auto groups = static_cast<int>(state.range(1));
    const bool roots = state.range(2) != 0;
    const TListShape shape{roots ? groups : 5, roots ? 1 : groups / 5, channels};
    const QString path = BenchFilePath(QStringLiteral("groups-%1-%2-%3.dat").arg(channels).arg(groups).arg(int(roots)));
    if (!QFileInfo::exists(path))
        WriteFileAtomically(path, GeneratedChannelList(shape));
    ChannelTree tree;
    for (auto _ : state)
        LoadChannelList(path, tree);
    state.SetItemsProcessed(state.iterations() * GeneratedRecordCount(shape));
}

void BM_ParseIniText(benchmark::State &state)
{
    const QByteArray text = ReadBenchFile(ListPath(TSaveFormat::Ini));
    for (auto _ : state)
        benchmark::DoNotOptimize(TIniText::parse(text));
    CountRecords(state);
    state.SetBytesProcessed(state.iterations() * text.size());
}

// The records of the tab-separated file, without the tree.
void BM_ReadTabSeparated(benchmark::State &state)
{
    const QByteArray text = ReadBenchFile(ListPath(TSaveFormat::TabSeparated));
    int records = 0;
    for (auto _ : state)
        ReadTabSeparatedRecords(text, [&records](const TChannelRecord &) { ++records; });
    benchmark::DoNotOptimize(records);
    CountRecords(state);
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_LoadFloor(benchmark::State &state)
{
    std::vector<QString> texts;
    for (auto _ : state)
        DecodeKeptTexts(ReadBenchFile(GeneratedListPath()), texts);
    CountRecords(state);
}

void BM_LoadQStandardItemModel(benchmark::State &state)
{
    QStandardItemModel model;
    for (auto _ : state)
        ReadIntoStandardItemModel(ReadBenchFile(GeneratedListPath()), model);
    CountRecords(state);
}

void BM_SaveList(benchmark::State &state)
{
    const ChannelTree &tree = SelectedTree();
    const QString path = BenchFilePath(QStringLiteral("saved-") + FileNameOf(FormatOf(state)));
    for (auto _ : state)
        SaveChannelList(path, tree);
    CountRecordsAndBytes(state, path);
}

// The same bytes as each save writes, written the way the save writes them.
void BM_SaveFloor(benchmark::State &state)
{
    TSaveSummary summary;
    const QByteArray bytes = EncodeChannelList(TSaveFormat::Binary, SelectedTree(), summary);
    const QString path = BenchFilePath(QStringLiteral("saved-floor.bin"));
    for (auto _ : state)
        WriteFileAtomically(path, bytes);
    CountRecords(state);
}

// Argument 1 sorts by name, 0 by creation index. Each run first sorts the
// other way, untimed, so that every timed sort has the whole list to reorder.
void BM_SortList(benchmark::State &state)
{
    const bool byName = state.range(0) != 0;
    ChannelTree tree;
    LoadChannelList(GeneratedListPath(), tree);
    for (auto _ : state) {
        state.PauseTiming();
        SortList(tree, !byName);
        state.ResumeTiming();
        SortList(tree, byName);
    }
    CountRecords(state);
}

// Loads once, so that what is made only once (the converter and the like) is
// left out, then counts the heap bytes a second load holds.
template <typename TLoad>
std::size_t HeapHeldBy(TLoad load)
{
    load();
    const std::size_t before = HeapBytesInUse();
    const auto loaded = load();
    return HeapBytesInUse() - before;
}

void ReportHeldBytes(benchmark::State &state, std::size_t held)
{
    const auto bytes = static_cast<double>(held);
    const int channels = TListShape().channels;
    state.counters["heap_bytes"] = bytes;
    state.counters["bytes_per_channel"] = bytes / channels;
    state.counters["bytes_per_channel_or_track"] = bytes / (channels + GeneratedAudioTrackCount());
}

// The loader reads the file in blocks and frees them before the second count.
// Nodes come from a pool that keeps the first load's slots for the second, so
// the heap count misses them: they are added, a full slot per node.
void BM_TreeMemory(benchmark::State &state)
{
    for (auto _ : state) {
        std::size_t nodes = 0;
        const std::size_t heap = HeapHeldBy([&nodes] {
            auto tree = std::make_unique<ChannelTree>();
            LoadChannelList(GeneratedListPath(), *tree);
            nodes = static_cast<std::size_t>(tree->nodeCount());
            return tree;
        });
        ReportHeldBytes(state, heap + nodes * sizeof(TNode));
    }
}

// The file is read before the counts, so its bytes are left out.
void BM_QStandardItemModelMemory(benchmark::State &state)
{
    const QByteArray bytes = ReadBenchFile(GeneratedListPath());
    for (auto _ : state) {
        ReportHeldBytes(state, HeapHeldBy([&bytes] {
                            auto model = std::make_unique<QStandardItemModel>();
                            ReadIntoStandardItemModel(bytes, *model);
                            return model;
                        }));
    }
}

} // namespace

// Two seconds each, so a busy machine evens out over dozens of runs.
constexpr double kMinSeconds = 2.0;
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds)->DenseRange(0, 2);
BENCHMARK(BM_LoadFloor)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_LoadQStandardItemModel)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_LoadGroups)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(kMinSeconds)
    ->ArgNames({"channels", "groups", "roots"})
    ->Args({100000, 500, 0})
    ->Args({100000, 100000, 0})
    ->Args({100000, 100000, 1})
    ->Args({1000000, 500, 0})
    ->Args({1000000, 1000000, 0})
    ->Args({1000000, 1000000, 1});
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds)->DenseRange(0, 2);
BENCHMARK(BM_ParseIniText)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_ReadTabSeparated)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_SaveFloor)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds);
BENCHMARK(BM_SortList)->Unit(benchmark::kMillisecond)->MinTime(kMinSeconds)->ArgName("byName")->Arg(1)->Arg(0);
// The heap counts are exact: one run is enough.
BENCHMARK(BM_TreeMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QStandardItemModelMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
