// Moving and deleting on the 100,000-channel list: through the window, each
// until the views are ready; and on the models alone, ours beside the same
// operations through QStandardItemModel's takeRow / appendRow.

#include "BenchFiles.h"
#include "StandardItemList.h"

#include "app/ChannelTreeView.h"
#include "app/UMain.h"
#include "tree/ChannelListFile.h"
#include "tree/EditRules.h"
#include "tree/MoveNodes.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include <memory>

namespace {

// The number of video channels each move and delete benchmark takes. BM_DeleteTenThousand also
// expects exactly this many channels selected in the destination after the move.
constexpr int kMoved = 10000;

// Opens the main window with dialogs that answer without a user: an open dialog returns the
// generated list, a question answers yes, and a save-changes prompt answers Discard, so triggered
// actions don't wait for input.
std::unique_ptr<TfrmMain> OpenWindow()
{
    TUserDialogs dialogs = TUserDialogs::Standard();
    dialogs.askOpenFile = [](QWidget *, const QString &, const QString &) { return GeneratedListPath(); };
    dialogs.askQuestion = [](QWidget *, const QString &, const QString &) { return true; };
    dialogs.askSaveChanges = [](QWidget *, const QString &, const QString &) { return TSaveChanges::Discard; };
    auto window = std::make_unique<TfrmMain>(QString(), dialogs);
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// Both lists opened from the generated file and expanded, the first 10,000
// channels of the source selected and one category of the destination (in
// its second root) selected as the target.
void PrepareMove(TfrmMain &window)
{
    // Each call reopens both lists from the file, so each iteration starts from the unchanged list
    // rather than from the previous iteration's move.
    window.acOpen->trigger();
    window.acOpenDest->trigger();
    ExpandTree(window.sourceTree());
    ExpandTree(window.destinationTree());
    ChannelTree &source = window.sourceTree();
    {
        TSelectionChange change(source);
        source.clearSelection();
        int selected = 0;
        // Walks the whole tree in order, skipping audio tracks and other kinds, and stops once
        // kMoved video channels are selected or the tree ends.
        for (TNode *node = source.firstTopLevel(); node && selected < kMoved; node = node->nextInTreeOrder()) {
            if (node->kind == nkVideoChannel) {
                source.setSelected(node, true);
                ++selected;
            }
        }
    }
    ChannelTree &dest = window.destinationTree();
    dest.clearSelection();
    // The target is the fourth child of the first child of the destination's second top-level
    // node.
    dest.setSelected(dest.topLevel(1)->child(0)->child(3), true);
    // Makes the source the active pane and runs the update handlers so acMove's enabled state
    // matches this selection before the caller checks it.
    window.SetActivePane(TfrmMain::TPane::Source);
    window.runUpdateHandlers();
    QCoreApplication::processEvents();
}

void BM_MoveTenThousandIntoACategory(benchmark::State &state)
{
    auto window = OpenWindow();
    for (auto _ : state) {
        // Reopening and selecting are left out of the timing; only the trigger and the event
        // processing after it are timed, so view updates count.
        state.PauseTiming();
        PrepareMove(*window);
        // A disabled Move would time an action that does nothing, so the run reports an error
        // instead.
        if (!window->acMove->isEnabled())
            state.SkipWithError("Move is disabled");
        state.ResumeTiming();
        window->acMove->trigger();
        QCoreApplication::processEvents();
    }
}

void BM_DeleteTenThousand(benchmark::State &state)
{
    auto window = OpenWindow();
    for (auto _ : state) {
        state.PauseTiming();
        PrepareMove(*window);
        window->acMove->trigger(); // the moved channels are the destination's selection
        // Delete then acts on the destination pane, whose selection should be the channels just
        // moved.
        window->SetActivePane(TfrmMain::TPane::Destination);
        window->runUpdateHandlers();
        QCoreApplication::processEvents();
        if (window->destinationTree().selectedCount() != kMoved)
            state.SkipWithError("the moved channels are not selected");
        state.ResumeTiming();
        // Only the delete and the view updates it causes are timed.
        window->acDelete->trigger();
        QCoreApplication::processEvents();
    }
}

// Shift+Home and Shift+End in turn on a channel in the middle of a
// category: with every category open (argument 1), or only that one.
void BM_ShiftKeyMove(benchmark::State &state)
{
    auto window = OpenWindow();
    // Only the destination list is opened; the source pane plays no part in this benchmark.
    window->acOpenDest->trigger();
    ChannelTree &dest = window->destinationTree();
    // The 101st child of the 11th child of the first child of the first top-level node, the same
    // channel BM_TreeKeyMove and BM_StandardItemModelKeyMove use.
    TNode *channel = dest.topLevel(0)->child(0)->child(10)->child(100);
    // With argument 0, only the channel's ancestors are expanded, from its parent up to the top
    // level, so the view shows just that one category.
    if (state.range(0))
        ExpandTree(window->destinationTree());
    else
        for (TNode *node = channel->parent(); node; node = node->parent())
            window->treeDest->setExpanded(dest.indexOf(node), true);
    QCoreApplication::processEvents();
    window->treeDest->focusNode(channel);
    bool home = true;
    for (auto _ : state) {
        // Home and End alternate, one key press per iteration, and the events it causes are
        // processed inside the timed loop.
        QKeyEvent key(QEvent::KeyPress, home ? Qt::Key_Home : Qt::Key_End, Qt::ShiftModifier);
        QCoreApplication::sendEvent(window->treeDest, &key);
        QCoreApplication::processEvents();
        home = !home;
    }
}

// The same operations on the models alone, without views: ours and, as the
// baseline, QStandardItemModel with the same tree.

// The first 10,000 video channels in tree order.
std::vector<TNode *> FirstChannels(ChannelTree &tree)
{
    // Stops once kMoved video channels are collected; a smaller list yields fewer.
    std::vector<TNode *> nodes;
    for (TNode *node = tree.firstTopLevel(); node && int(nodes.size()) < kMoved; node = node->nextInTreeOrder()) {
        if (node->kind == nkVideoChannel)
            nodes.push_back(node);
    }
    return nodes;
}

// Two independent trees loaded from the same file, one to take channels from and one to receive
// them.
struct TTreeLists {
    ChannelTree source, dest;
    TTreeLists()
    {
        LoadChannelList(GeneratedListPath(), source);
        LoadChannelList(GeneratedListPath(), dest);
    }
};

void BM_TreeMoveTenThousand(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The lists are on the heap so reset() can free them while timing is paused, which keeps
        // their destruction out of the result.
        auto lists = std::make_unique<TTreeLists>();
        const std::vector<TNode *> nodes = FirstChannels(lists->source);
        TNode *target = lists->dest.topLevel(1)->child(0)->child(3);
        state.ResumeTiming();
        // The destination tree comes first, then the source, the nodes and the target category.
        MoveNodes(lists->dest, lists->source, nodes, target);
        state.PauseTiming();
        lists.reset();
        state.ResumeTiming();
    }
}

void BM_TreeDeleteTenThousand(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto lists = std::make_unique<TTreeLists>();
        const std::vector<TNode *> nodes = FirstChannels(lists->source);
        state.ResumeTiming();
        DeleteNodes(lists->source, nodes);
        state.PauseTiming();
        lists.reset();
        state.ResumeTiming();
    }
}

void BM_TreeKeyMove(benchmark::State &state)
{
    // Loaded once; alternating Home and End keeps the tree cycling between two states, so there is
    // nothing to reset between iterations.
    ChannelTree tree;
    LoadChannelList(GeneratedListPath(), tree);
    tree.setFocusedNode(tree.topLevel(0)->child(0)->child(10)->child(100));
    bool home = true;
    for (auto _ : state) {
        KeyMove(tree, home ? TKeyMove::Home : TKeyMove::End);
        home = !home;
    }
}

// The baseline: the same file bytes read once and parsed into two separate QStandardItemModels.
struct TStandardLists {
    QStandardItemModel source, dest;

    TStandardLists()
    {
        const QByteArray bytes = ReadBenchFile(GeneratedListPath());
        ReadIntoStandardItemModel(bytes, source);
        ReadIntoStandardItemModel(bytes, dest);
    }

    // The first 10,000 video channels (rows of the Video branches' categories).
    std::vector<QStandardItem *> firstChannels()
    {
        std::vector<QStandardItem *> items;
        // For each top-level row it goes through the first child's categories and takes their rows
        // in order, stopping at kMoved.
        for (int r = 0; r < source.rowCount() && int(items.size()) < kMoved; ++r) {
            QStandardItem *video = source.item(r)->child(0);
            for (int c = 0; c < video->rowCount() && int(items.size()) < kMoved; ++c) {
                QStandardItem *category = video->child(c);
                for (int i = 0; i < category->rowCount() && int(items.size()) < kMoved; ++i)
                    items.push_back(category->child(i));
            }
        }
        return items;
    }
};

void BM_StandardItemModelMoveTenThousand(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto lists = std::make_unique<TStandardLists>();
        const std::vector<QStandardItem *> items = lists->firstChannels();
        QStandardItem *target = lists->dest.item(1)->child(0)->child(3);
        state.ResumeTiming();
        for (QStandardItem *item : items)
            target->appendRow(item->parent()->takeRow(item->row()));
        state.PauseTiming();
        lists.reset();
        state.ResumeTiming();
    }
}

void BM_StandardItemModelDeleteTenThousand(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto lists = std::make_unique<TStandardLists>();
        const std::vector<QStandardItem *> items = lists->firstChannels();
        state.ResumeTiming();
        // Reverse order removes each category's later rows first, so rows still to be removed
        // don't shift before their turn.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            (*it)->parent()->removeRow((*it)->row());
        state.PauseTiming();
        lists.reset();
        state.ResumeTiming();
    }
}

void BM_StandardItemModelKeyMove(benchmark::State &state)
{
    TStandardLists lists;
    QStandardItem *category = lists.dest.item(0)->child(0)->child(10);
    // row holds where the item was inserted last, so each iteration takes the same item back out:
    // first row 100, then 0, then the index computed for End.
    int row = 100;
    bool home = true;
    for (auto _ : state) {
        const QList<QStandardItem *> taken = category->takeRow(row);
        row = home ? 0 : category->rowCount() - 1;
        category->insertRow(row, taken);
        home = !home;
    }
}

} // namespace

// A fixed 10 iterations, since each one reopens and prepares the whole window untimed.
BENCHMARK(BM_MoveTenThousandIntoACategory)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DeleteTenThousand)->Unit(benchmark::kMillisecond)->Iterations(10);
// Argument 1 times the key moves with every category expanded, 0 with only the channel's own
// category.
BENCHMARK(BM_ShiftKeyMove)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeMoveTenThousand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StandardItemModelMoveTenThousand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TreeDeleteTenThousand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StandardItemModelDeleteTenThousand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TreeKeyMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandardItemModelKeyMove)->Unit(benchmark::kMicrosecond);
