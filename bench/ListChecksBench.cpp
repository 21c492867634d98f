// The checks the window runs on a whole list before a save and on Find
// Duplicates, over the generated list of 100,000 channels and 10,000 audio
// tracks: the names a save would change, in each format, with none changed
// and with every channel's name in letters the code page lacks; the
// duplicate channels of the list as it is (none), and of a list of 100,000
// channels in which each channel is there twice.

#include "BenchFiles.h"
#include "GeneratedList.h"

#include "channels/AtomicFile.h"
#include "channels/BinaryChannelFile.h"
#include "tree/ChangedNames.h"
#include "tree/ChannelListFile.h"
#include "tree/DuplicateChannels.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<ChannelTree> Loaded(const QString &path)
{
    auto tree = std::make_unique<ChannelTree>();
    LoadChannelList(path, *tree);
    return tree;
}

// Argument 0 binary, 1 INI, 2 tab-separated; the second, 1 when every
// channel is named in Cyrillic, which the Western code page 1252 lacks.
void BM_NameCheck(benchmark::State &state)
{
    const auto tree = Loaded(GeneratedListPath());
    if (state.range(1) != 0) {
        const QString cyrillic = QStringLiteral("\u041F\u0435\u0440\u0432\u044B\u0439 \u043A\u0430\u043D\u0430\u043B");
        for (TNode *node = tree->firstTopLevel(); node; node = node->nextInTreeOrder()) {
            if (IsChannelKind(node->kind))
                node->data.Name = cyrillic;
        }
    }
    const auto format = static_cast<TSaveFormat>(state.range(0));
    size_t changed = 0;
    for (auto _ : state) {
        const std::vector<TChangedName> names = NamesChangedBySave(*tree, TSaveNodes::All, format, 1252);
        changed = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["changed"] = static_cast<double>(changed);
    state.SetItemsProcessed(state.iterations() * GeneratedRecordCount());
}

// A list whose records are all there twice: 50,000 channels, each with an
// equal one.
const QString &DoubledListPath()
{
    static const QString path = [] {
        TListShape shape;
        shape.channels /= 2;
        const QByteArray list = GeneratedChannelList(shape);
        const QByteArray records = list.sliced(kBinaryHeaderSize);
        QString file = BenchFilePath(QStringLiteral("doubled.dat"));
        WriteFileAtomically(file, BinaryFileHeader() + records + records);
        return file;
    }();
    return path;
}

// Argument 0 the generated list, 1 the doubled one.
void BM_FindDuplicates(benchmark::State &state)
{
    const auto tree = Loaded(state.range(0) != 0 ? DoubledListPath() : GeneratedListPath());
    size_t found = 0;
    for (auto _ : state) {
        const TDuplicateChannels duplicates = FindDuplicateChannels(*tree);
        found = duplicates.channels.size();
        benchmark::DoNotOptimize(duplicates.groups.data());
    }
    state.counters["channels"] = tree->channelCount();
    state.counters["duplicates"] = static_cast<double>(found);
}

} // namespace

BENCHMARK(BM_NameCheck)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->ArgNames({"format", "allChanged"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({0, 1});
BENCHMARK(BM_FindDuplicates)->Unit(benchmark::kMillisecond)->MinTime(2.0)->ArgName("doubled")->Arg(0)->Arg(1);
