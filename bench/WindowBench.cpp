// The window on the 100,000-channel list, with the offscreen platform: opening
// a list until its view is ready, Expand Tree, one idle round of every update
// handler with every node of the list selected, and selecting with the keys.

#include "BenchFiles.h"
#include "GeneratedList.h"

#include "app/ChannelTreeView.h"
#include "app/UMain.h"
#include "tree/ChannelListFile.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

std::unique_ptr<TfrmMain> OpenWindow()
{
    TUserDialogs dialogs = TUserDialogs::Standard();
    dialogs.askOpenFile = [](QWidget *, const QString &, const QString &) { return GeneratedListPath(); };
    auto window = std::make_unique<TfrmMain>(QString(), dialogs);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// The bare load, for the same file, beside the window's Open.
void BM_BareLoad(benchmark::State &state)
{
    ChannelTree tree;
    for (auto _ : state)
        LoadChannelList(GeneratedListPath(), tree);
}

void BM_OpenSourcelistUntilViewReady(benchmark::State &state)
{
    auto window = OpenWindow();
    for (auto _ : state) {
        window->acOpen->trigger();
        QCoreApplication::processEvents(); // the view lays out and paints
    }
}

void BM_ExpandTree(benchmark::State &state)
{
    auto window = OpenWindow();
    window->acOpen->trigger();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window->acExpand->trigger();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window->acCollapse->trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_UpdateHandlersAllSelected(benchmark::State &state)
{
    auto window = OpenWindow();
    window->acOpenDest->trigger();
    window->destinationTree().selectAll();
    QCoreApplication::processEvents();
    for (auto _ : state)
        window->runUpdateHandlers();
}

// The texts a keystroke alternates between: with argument 0 they match about
// 100 and 1,000 channels, with argument 1 about 11,000 and all 100,000.
const QString kSearchTexts[2][2] = {{QStringLiteral("channel 123"), QStringLiteral("channel 12")},
                                    {QStringLiteral("channel 1"), QStringLiteral("channel")}};

// One keystroke in the search box: the filter, the view shown anew and
// Expand Tree, until the view is ready.
void BM_SearchKeystroke(benchmark::State &state)
{
    auto window = OpenWindow();
    window->acOpen->trigger();
    window->acsearch->trigger();
    QCoreApplication::processEvents();
    const QString *texts = kSearchTexts[state.range(0)];
    int i = 0;
    for (auto _ : state) {
        window->Edit1->setText(texts[i++ % 2]);
        QCoreApplication::processEvents();
    }
}

// The baseline: the same list in a QTreeView through a QSortFilterProxyModel
// that filters recursively by the same texts.
void BM_ProxyModelKeystroke(benchmark::State &state)
{
    ChannelTree tree;
    LoadChannelList(GeneratedListPath(), tree);
    QSortFilterProxyModel proxy;
    proxy.setRecursiveFilteringEnabled(true);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(&tree);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&proxy);
    view.show();
    QCoreApplication::processEvents();
    const QString *texts = kSearchTexts[state.range(0)];
    int i = 0;
    for (auto _ : state) {
        proxy.setFilterFixedString(texts[i++ % 2]);
        view.expandAll();
        QCoreApplication::processEvents();
    }
}

// Shift+End from the first channel of a list of one category of `range(0)`
// channels, as the user presses it: every row to the end is taken from the
// view and kept to the level of the last one.
void BM_ShiftEndSelectsACategory(benchmark::State &state)
{
    TListShape shape;
    shape.roots = 1;
    shape.categoriesPerRoot = 1;
    shape.channels = int(state.range(0));
    const QString folder = BenchFilePath(QStringLiteral("category-%1").arg(shape.channels));
    QDir().mkpath(folder);
    const QString list = WriteGeneratedChannelList(folder, shape);
    TUserDialogs dialogs = TUserDialogs::Standard();
    dialogs.askOpenFile = [&list](QWidget *, const QString &, const QString &) { return list; };
    TfrmMain window(QString(), dialogs);
    window.show();
    window.acOpen->trigger();
    window.acExpand->trigger();
    QCoreApplication::processEvents();
    ChannelTree &tree = window.sourceTree();
    TNode *first = tree.firstTopLevel()->child(0)->child(0)->child(0);
    for (auto _ : state) {
        state.PauseTiming();
        tree.clearSelection();
        window.treeSource->focusNode(first);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(window.treeSource, Qt::Key_End, Qt::ShiftModifier);
        QCoreApplication::processEvents();
    }
    state.counters["selected"] = tree.selectedCount();
}

} // namespace

BENCHMARK(BM_BareLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OpenSourcelistUntilViewReady)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExpandTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UpdateHandlersAllSelected)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyModelKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShiftEndSelectsACategory)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
