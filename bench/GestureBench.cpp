// The user's gestures on the real views, with the offscreen platform: the keys
// and mouse clicks a user sends, on generated lists of 10,000, 100,000 and
// 1,000,000 channels (5 roots, 500 categories, every tenth channel with an
// audio track), every category expanded. Beside each, as the baseline, the
// same gesture on a QTreeView over a QStandardItemModel holding the same
// nodes, where the gesture exists there. Each measurement runs until the
// views have laid out and painted.
//
// Names: <gesture>/<channels>/ours and <gesture>/<channels>/standard.
// bench/gesture_table.py turns the JSON output into a table.

#include "BenchFiles.h"
#include "GeneratedList.h"
#include "HeapInUse.h"
#include "OffscreenBench.h"
#include "StandardItemList.h"

#include "app/ChannelTreeView.h"
#include "app/UMain.h"
#include "tree/EditRules.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

constexpr int kSizes[] = {10000, 100000, 1000000};
constexpr int kMoved = 10000;

void Settle()
{
    QCoreApplication::processEvents(); // layout and paint
}

// The generated list of `channels` channels, written once.
QString ListPath(int channels)
{
    const QString folder = BenchFilePath(QStringLiteral("gestures-%1").arg(channels));
    const QString path = QDir(folder).filePath(QStringLiteral("generated.bin"));
    if (!QFile::exists(path)) {
        QDir().mkpath(folder);
        TListShape shape;
        shape.channels = channels;
        WriteGeneratedChannelList(folder, shape);
    }
    return path;
}

// A copy to open as the destination list, which Save writes back.
QString DestinationPath(int channels)
{
    const QString path = BenchFilePath(QStringLiteral("gestures-%1/destination.bin").arg(channels));
    if (!QFile::exists(path))
        QFile::copy(ListPath(channels), path);
    return path;
}

QPoint RowCentre(const QAbstractItemView &view, const QModelIndex &index)
{
    return view.visualRect(index).center();
}

void Click(QAbstractItemView &view, const QModelIndex &index, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, RowCentre(view, index));
}

void PressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(widget, key, modifiers);
}

// ---- The editor ------------------------------------------------------------

// The window with the list opened as the source and its copy as the
// destination, every category of both expanded.
class TOurs {
public:
    explicit TOurs(int channels) : m_channels(channels)
    {
        TUserDialogs dialogs = TUserDialogs::Standard();
        dialogs.askOpenFile = [this](QWidget *, const QString &, const QString &) { return m_nextOpen; };
        dialogs.askQuestion = [](QWidget *, const QString &, const QString &) { return true; };
        dialogs.askSaveChanges = [](QWidget *, const QString &, const QString &) { return TSaveChanges::Discard; };
        dialogs.showMessage = [](QWidget *, const QString &) {};
        window = std::make_unique<TfrmMain>(QString(), dialogs);
        window->resize(1200, 800);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
        reopen();
    }

    int channels() const { return m_channels; }
    ChannelTree &source() { return window->sourceTree(); }
    ChannelTree &destination() { return window->destinationTree(); }

    // Ctrl+U: the source list is opened again and shown.
    void openSource()
    {
        m_nextOpen = ListPath(m_channels);
        PressKey(window->treeSource, Qt::Key_U, Qt::ControlModifier);
        Settle();
    }

    void reopen()
    {
        openSource();
        m_nextOpen = DestinationPath(m_channels);
        window->acOpenDest->trigger();
        ExpandTree(source());
        ExpandTree(destination());
        window->treeSource->scrollToTop();
        window->treeDest->scrollToTop();
        Settle();
    }

    // Clicks a node of a pane, which makes that pane the active one.
    void click(ChannelTreeView *view, TNode *node, Qt::KeyboardModifiers modifiers = {})
    {
        view->scrollTo(view->tree()->indexOf(node));
        Click(*view, view->tree()->indexOf(node), modifiers);
    }

    std::unique_ptr<TfrmMain> window;

private:
    int m_channels;
    QString m_nextOpen;
};

// The window of the size measured last, kept from gesture to gesture.
std::unique_ptr<TOurs> g_ours;

TOurs &Ours(int channels)
{
    if (!g_ours)
        AtBenchEnd([] { g_ours.reset(); });
    if (!g_ours || g_ours->channels() != channels) {
        g_ours.reset();
        g_ours = std::make_unique<TOurs>(channels);
    }
    return *g_ours;
}

// The first channel of the n-th category in tree order.
TNode *FirstChannelOfCategory(ChannelTree &tree, int n)
{
    for (TNode *node = tree.firstContainer(); node; node = node->nextContainer()) {
        if (IsCategoryKind(node->kind) && node->childCount() > 0 && n-- == 0)
            return node->child(0);
    }
    return nullptr;
}

// ---- The baseline ----------------------------------------------------------

class TStandard {
public:
    explicit TStandard(int channels) : m_channels(channels)
    {
        m_bytes = ReadBenchFile(ListPath(channels));
        for (QTreeView *view : {&sourceView, &destinationView}) {
            view->setHeaderHidden(true);
            view->setUniformRowHeights(true);
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            view->resize(600, 700);
        }
        sourceView.setModel(&source);
        destinationView.setModel(&destination);
        reopen();
        sourceView.show();
        destinationView.show();
        Settle();
    }

    int channels() const { return m_channels; }

    // The file read into the source model, shown.
    void openSource()
    {
        ReadIntoStandardItemModel(ReadBenchFile(ListPath(m_channels)), source);
        Settle();
    }

    void reopen()
    {
        ReadIntoStandardItemModel(m_bytes, source);
        ReadIntoStandardItemModel(m_bytes, destination);
        sourceView.expandAll();
        destinationView.expandAll();
        sourceView.scrollToTop();
        destinationView.scrollToTop();
        Settle();
    }

    QStandardItemModel source, destination;
    QTreeView sourceView, destinationView;

private:
    int m_channels;
    QByteArray m_bytes;
};

std::unique_ptr<TStandard> g_standard;

TStandard &Standard(int channels)
{
    if (!g_standard)
        AtBenchEnd([] { g_standard.reset(); });
    if (!g_standard || g_standard->channels() != channels) {
        g_standard.reset();
        g_standard = std::make_unique<TStandard>(channels);
    }
    return *g_standard;
}

QModelIndex FirstChannelOfCategory(const QStandardItemModel &model, int n)
{
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int b = 0; b < 2; ++b) {
            const QStandardItem *branch = model.item(r)->child(b);
            if (n < branch->rowCount())
                return branch->child(n)->child(0)->index();
            n -= branch->rowCount();
        }
    }
    return {};
}

// The channels (not the audio tracks) of the model, category by category,
// up to `limit`.
std::vector<QStandardItem *> Channels(const QStandardItemModel &model, int limit)
{
    std::vector<QStandardItem *> items;
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int b = 0; b < 2; ++b) {
            const QStandardItem *branch = model.item(r)->child(b);
            for (int c = 0; c < branch->rowCount(); ++c) {
                const QStandardItem *category = branch->child(c);
                for (int i = 0; i < category->rowCount(); ++i) {
                    if (int(items.size()) == limit)
                        return items;
                    items.push_back(category->child(i));
                }
            }
        }
    }
    return items;
}

// ---- Gestures --------------------------------------------------------------

using TGesture = std::function<void(benchmark::State &, int channels)>;

// Clicking rows near the top in turn.
void ClickOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    ChannelTreeView *view = ours.window->treeSource;
    view->scrollToTop();
    Settle();
    const QModelIndex rows[2] = {view->indexAt(QPoint(40, 60)), view->indexAt(QPoint(40, 120))};
    int i = 0;
    for (auto _ : state) {
        Click(*view, rows[i++ % 2]);
        Settle();
    }
}

void ClickStandard(benchmark::State &state, int channels)
{
    TStandard &standard = Standard(channels);
    QTreeView &view = standard.sourceView;
    view.scrollToTop();
    Settle();
    const QModelIndex rows[2] = {view.indexAt(QPoint(40, 60)), view.indexAt(QPoint(40, 120))};
    int i = 0;
    for (auto _ : state) {
        Click(view, rows[i++ % 2]);
        Settle();
    }
}

// Shift+End from the first row, clicked before.
void ShiftEndOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    ChannelTreeView *view = ours.window->treeSource;
    for (auto _ : state) {
        state.PauseTiming();
        view->scrollToTop();
        ours.click(view, ours.source().firstTopLevel());
        Settle();
        state.ResumeTiming();
        PressKey(view, Qt::Key_End, Qt::ShiftModifier);
        Settle();
    }
    state.counters["selected"] = ours.source().selectedCount();
}

void ShiftEndStandard(benchmark::State &state, int channels)
{
    TStandard &standard = Standard(channels);
    QTreeView &view = standard.sourceView;
    for (auto _ : state) {
        state.PauseTiming();
        view.scrollToTop();
        Click(view, standard.source.index(0, 0));
        Settle();
        state.ResumeTiming();
        PressKey(&view, Qt::Key_End, Qt::ShiftModifier);
        Settle();
    }
    state.counters["selected"] = double(view.selectionModel()->selectedRows().size());
}

// Ctrl+A with a channel clicked before.
void SelectAllOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    ChannelTreeView *view = ours.window->treeSource;
    for (auto _ : state) {
        state.PauseTiming();
        ours.click(view, FirstChannelOfCategory(ours.source(), 0));
        Settle();
        state.ResumeTiming();
        PressKey(view, Qt::Key_A, Qt::ControlModifier);
        Settle();
    }
    state.counters["selected"] = ours.source().selectedCount();
}

void SelectAllStandard(benchmark::State &state, int channels)
{
    TStandard &standard = Standard(channels);
    QTreeView &view = standard.sourceView;
    for (auto _ : state) {
        state.PauseTiming();
        view.scrollTo(FirstChannelOfCategory(standard.source, 0));
        Click(view, FirstChannelOfCategory(standard.source, 0));
        Settle();
        state.ResumeTiming();
        PressKey(&view, Qt::Key_A, Qt::ControlModifier);
        Settle();
    }
}

// A click on the first channel of a category, then Shift+click on the first
// channel ten categories further on.
void ShiftClickOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    ChannelTreeView *view = ours.window->treeSource;
    TNode *from = FirstChannelOfCategory(ours.source(), 2);
    TNode *to = FirstChannelOfCategory(ours.source(), 12);
    for (auto _ : state) {
        state.PauseTiming();
        ours.click(view, from);
        view->scrollTo(ours.source().indexOf(to));
        Settle();
        state.ResumeTiming();
        Click(*view, ours.source().indexOf(to), Qt::ShiftModifier);
        Settle();
    }
    state.counters["selected"] = ours.source().selectedCount();
}

void ShiftClickStandard(benchmark::State &state, int channels)
{
    TStandard &standard = Standard(channels);
    QTreeView &view = standard.sourceView;
    const QModelIndex from = FirstChannelOfCategory(standard.source, 2);
    const QModelIndex to = FirstChannelOfCategory(standard.source, 12);
    for (auto _ : state) {
        state.PauseTiming();
        view.scrollTo(from);
        Click(view, from);
        view.scrollTo(to);
        Settle();
        state.ResumeTiming();
        Click(view, to, Qt::ShiftModifier);
        Settle();
    }
}

// F4 on the collapsed list, and F3 on the expanded one.
void ExpandOurs(benchmark::State &state, int channels, bool expand)
{
    TOurs &ours = Ours(channels);
    ChannelTreeView *view = ours.window->treeSource;
    for (auto _ : state) {
        state.PauseTiming();
        PressKey(view, expand ? Qt::Key_F3 : Qt::Key_F4);
        Settle();
        state.ResumeTiming();
        PressKey(view, expand ? Qt::Key_F4 : Qt::Key_F3);
        Settle();
    }
    ExpandTree(ours.source());
    Settle();
}

void ExpandStandard(benchmark::State &state, int channels, bool expand)
{
    TStandard &standard = Standard(channels);
    QTreeView &view = standard.sourceView;
    for (auto _ : state) {
        state.PauseTiming();
        expand ? view.collapseAll() : view.expandAll();
        Settle();
        state.ResumeTiming();
        expand ? view.expandAll() : view.collapseAll();
        Settle();
    }
    view.expandAll();
    Settle();
}

// Opening a list until the view is ready; the memory a list holds for each
// node. Nodes come from a pool that keeps their slots when a list is
// cleared, so the heap a cleared list gives back misses them: a slot each is
// added.
void OpenOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    for (auto _ : state)
        ours.openSource();
    const int nodes = ours.destination().nodeCount();
    const std::size_t withBoth = HeapBytesInUse();
    ours.window->acNew->trigger();
    Settle();
    state.counters["bytes_per_node"] = double(withBoth - HeapBytesInUse()) / nodes + double(sizeof(TNode));
    ours.reopen();
}

void OpenStandard(benchmark::State &state, int channels)
{
    TStandard &standard = Standard(channels);
    for (auto _ : state)
        standard.openSource();
    standard.sourceView.expandAll();
    Settle();
}

// Ctrl+S on the destination list.
void SaveOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    for (auto _ : state) {
        PressKey(ours.window->treeDest, Qt::Key_S, Qt::ControlModifier);
        Settle();
    }
}

// F5 with `count` channels of the source selected (all when 0) and a
// category of the destination as the target; Delete of the same channels in
// the destination.
void SelectChannels(TOurs &ours, ChannelTree &tree, int count)
{
    ChannelTreeView *view = &tree == &ours.source() ? ours.window->treeSource : ours.window->treeDest;
    ours.click(view, FirstChannelOfCategory(tree, 0));
    if (count == 0) {
        PressKey(view, Qt::Key_A, Qt::ControlModifier);
    } else {
        TSelectionChange change(tree);
        int selected = 0;
        for (TNode *node = tree.firstTopLevel(); node && selected < count; node = node->nextInTreeOrder()) {
            if (IsChannelKind(node->kind)) {
                tree.setSelected(node, true);
                ++selected;
            }
        }
    }
    Settle();
}

void MoveOurs(benchmark::State &state, int channels, int count)
{
    TOurs &ours = Ours(channels);
    for (auto _ : state) {
        state.PauseTiming();
        ours.reopen();
        ours.click(ours.window->treeDest, FirstChannelOfCategory(ours.destination(), 7)->parent());
        SelectChannels(ours, ours.source(), count);
        ours.window->runUpdateHandlers();
        if (!ours.window->acMove->isEnabled())
            state.SkipWithError("Move is disabled");
        state.ResumeTiming();
        PressKey(ours.window->treeSource, Qt::Key_F5);
        Settle();
    }
    state.counters["moved"] = ours.destination().selectedCount();
    ours.reopen();
}

void MoveStandard(benchmark::State &state, int channels, int count)
{
    TStandard &standard = Standard(channels);
    for (auto _ : state) {
        state.PauseTiming();
        standard.reopen();
        const std::vector<QStandardItem *> items = Channels(standard.source, count);
        QStandardItem *target =
            standard.destination.itemFromIndex(FirstChannelOfCategory(standard.destination, 7))->parent();
        state.ResumeTiming();
        // From the back, so that no row above one taken moves.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            target->appendRow((*it)->parent()->takeRow((*it)->row()));
        Settle();
    }
    standard.reopen();
}

void DeleteOurs(benchmark::State &state, int channels, int count)
{
    TOurs &ours = Ours(channels);
    for (auto _ : state) {
        state.PauseTiming();
        ours.reopen();
        SelectChannels(ours, ours.destination(), count);
        ours.window->runUpdateHandlers();
        if (!ours.window->acDelete->isEnabled())
            state.SkipWithError("Delete is disabled");
        state.ResumeTiming();
        PressKey(ours.window->treeDest, Qt::Key_Delete);
        Settle();
    }
    state.counters["left"] = ours.destination().nodeCount();
    ours.reopen();
}

void DeleteStandard(benchmark::State &state, int channels, int count)
{
    TStandard &standard = Standard(channels);
    for (auto _ : state) {
        state.PauseTiming();
        standard.reopen();
        const std::vector<QStandardItem *> items = Channels(standard.destination, count);
        state.ResumeTiming();
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            (*it)->parent()->removeRow((*it)->row());
        Settle();
    }
    standard.reopen();
}

// One keystroke in the search box, typed and taken back in turn: "3" after
// "channel 12" (narrow), "1" after "channel" (broad).
const char *const kSearchStems[2] = {"channel 12", "channel"};
const Qt::Key kSearchKeys[2] = {Qt::Key_3, Qt::Key_1};

void SearchOurs(benchmark::State &state, int channels, int broad)
{
    TOurs &ours = Ours(channels);
    PressKey(ours.window->treeSource, Qt::Key_F, Qt::ControlModifier);
    QLineEdit *box = ours.window->Edit1;
    box->setText(QString::fromLatin1(kSearchStems[broad]));
    Settle();
    int i = 0;
    for (auto _ : state) {
        PressKey(box, i++ % 2 ? Qt::Key_Backspace : kSearchKeys[broad]);
        Settle();
    }
    box->clear();
    ours.window->acsearch->trigger();
    ExpandTree(ours.source());
    Settle();
}

// The baseline: a view of the source through a QSortFilterProxyModel that
// filters recursively by the box's text, expanded after each filter.
struct TProxyView {
    QSortFilterProxyModel proxy;
    QTreeView view;
    explicit TProxyView(QStandardItemModel &model)
    {
        proxy.setRecursiveFilteringEnabled(true);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(&model);
        view.setHeaderHidden(true);
        view.setUniformRowHeights(true);
        view.setModel(&proxy);
        view.resize(600, 700);
        view.expandAll();
        view.show();
        Settle();
    }
};

void SearchStandard(benchmark::State &state, int channels, int broad)
{
    TStandard &standard = Standard(channels);
    TProxyView proxyView(standard.source);
    QLineEdit box;
    QObject::connect(&box, &QLineEdit::textChanged, &box, [&proxyView](const QString &text) {
        proxyView.proxy.setFilterFixedString(text);
        proxyView.view.expandAll();
    });
    box.show();
    box.setText(QString::fromLatin1(kSearchStems[broad]));
    Settle();
    int i = 0;
    for (auto _ : state) {
        PressKey(&box, i++ % 2 ? Qt::Key_Backspace : kSearchKeys[broad]);
        Settle();
    }
}

// F6 pressed in turn: sorted by name, and back into file order.
void SortOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    for (auto _ : state) {
        PressKey(ours.window->treeSource, Qt::Key_F6);
        Settle();
    }
    if (ours.window->acSort->isChecked()) {
        PressKey(ours.window->treeSource, Qt::Key_F6);
        Settle();
    }
}

void SortStandard(benchmark::State &state, int channels)
{
    TStandard &standard = Standard(channels);
    TProxyView proxyView(standard.source);
    int i = 0;
    for (auto _ : state) {
        proxyView.proxy.sort(i++ % 2 ? -1 : 0);
        Settle();
    }
}

// Shift with a key moves the focused channel in the destination: Down and
// Up, or Home and End, in turn.
void KeyMoveOurs(benchmark::State &state, int channels, bool homeEnd)
{
    TOurs &ours = Ours(channels);
    ChannelTreeView *view = ours.window->treeDest;
    TNode *channel = FirstChannelOfCategory(ours.destination(), 10);
    channel = channel->parent()->child(channel->parent()->childCount() / 2);
    ours.click(view, channel);
    Settle();
    const Qt::Key keys[2] = {homeEnd ? Qt::Key_Home : Qt::Key_Down, homeEnd ? Qt::Key_End : Qt::Key_Up};
    int i = 0;
    for (auto _ : state) {
        PressKey(view, keys[i++ % 2], Qt::ShiftModifier);
        Settle();
    }
}

// The baseline has no such keys: the same moves through takeRow and
// insertRow, the moved row made current.
void KeyMoveStandard(benchmark::State &state, int channels, bool homeEnd)
{
    TStandard &standard = Standard(channels);
    QTreeView &view = standard.destinationView;
    QStandardItem *category =
        standard.destination.itemFromIndex(FirstChannelOfCategory(standard.destination, 10))->parent();
    int row = category->rowCount() / 2;
    view.scrollTo(category->child(row)->index());
    Settle();
    int i = 0;
    for (auto _ : state) {
        const bool first = i++ % 2 == 0;
        const int to = homeEnd ? (first ? 0 : category->rowCount() - 1) : (first ? row + 1 : row - 1);
        category->insertRow(to, category->takeRow(row));
        row = to;
        view.setCurrentIndex(category->child(row)->index());
        Settle();
    }
}

// Shift+Down in the source widens the selection by a row (Shift+Up narrows it).
template <typename View>
void ShiftDownSelect(benchmark::State &state, View &view, const QModelIndex &start)
{
    view.scrollTo(start);
    Click(view, start);
    Settle();
    int i = 0;
    for (auto _ : state) {
        PressKey(&view, i++ % 2 ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
        Settle();
    }
}

void ShiftDownSelectOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    ShiftDownSelect(state, *ours.window->treeSource, ours.source().indexOf(FirstChannelOfCategory(ours.source(), 3)));
}

void ShiftDownSelectStandard(benchmark::State &state, int channels)
{
    TStandard &standard = Standard(channels);
    ShiftDownSelect(state, standard.sourceView, FirstChannelOfCategory(standard.source, 3));
}

// PageDown through the expanded list, from the top again at its end.
template <typename View>
void PageDown(benchmark::State &state, View &view)
{
    view.scrollToTop();
    Click(view, view.indexAt(QPoint(40, 5)));
    Settle();
    for (auto _ : state) {
        const QModelIndex before = view.currentIndex();
        PressKey(&view, Qt::Key_PageDown);
        Settle();
        if (view.currentIndex() == before) {
            state.PauseTiming();
            PressKey(&view, Qt::Key_Home);
            Settle();
            state.ResumeTiming();
        }
    }
}

void PageDownOurs(benchmark::State &state, int channels)
{
    PageDown(state, *Ours(channels).window->treeSource);
}

void PageDownStandard(benchmark::State &state, int channels)
{
    PageDown(state, Standard(channels).sourceView);
}

// Ctrl+Z after F5 of `count` channels into the other list, or after Delete
// of them; with `redo`, Ctrl+Y after that undo.
void UndoOurs(benchmark::State &state, int channels, bool deleted, bool redo)
{
    TOurs &ours = Ours(channels);
    for (auto _ : state) {
        state.PauseTiming();
        ours.reopen();
        if (deleted) {
            SelectChannels(ours, ours.destination(), kMoved);
            PressKey(ours.window->treeDest, Qt::Key_Delete);
        } else {
            ours.click(ours.window->treeDest, FirstChannelOfCategory(ours.destination(), 7)->parent());
            SelectChannels(ours, ours.source(), kMoved);
            PressKey(ours.window->treeSource, Qt::Key_F5);
        }
        Settle();
        if (redo) {
            PressKey(ours.window.get(), Qt::Key_Z, Qt::ControlModifier);
            Settle();
        }
        ours.window->runUpdateHandlers();
        if (!(redo ? ours.window->acRedo : ours.window->acUndo)->isEnabled())
            state.SkipWithError("nothing to take back or do again");
        state.ResumeTiming();
        PressKey(ours.window.get(), redo ? Qt::Key_Y : Qt::Key_Z, Qt::ControlModifier);
        Settle();
    }
    state.counters["destination"] = ours.destination().nodeCount();
    ours.reopen();
}

// The memory the history holds after 1,000 moves of one channel each into
// the other list (F5), as a counter: the heap in use before and after the
// history lets go of them.
void HistoryOfSingleMovesOurs(benchmark::State &state, int channels)
{
    TOurs &ours = Ours(channels);
    for (auto _ : state) {
        state.PauseTiming();
        ours.reopen();
        ours.click(ours.window->treeDest, FirstChannelOfCategory(ours.destination(), 7)->parent());
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) {
            ours.click(ours.window->treeSource, FirstChannelOfCategory(ours.source(), 1 + i / 100));
            PressKey(ours.window->treeSource, Qt::Key_F5);
        }
        state.PauseTiming();
        Settle();
        const std::size_t withHistory = HeapBytesInUse();
        const int steps = ours.window->history().stack().count();
        ours.window->history().forget(ours.source());
        state.counters["steps"] = steps;
        state.counters["historyBytes"] = double(withHistory) - double(HeapBytesInUse());
        state.ResumeTiming();
    }
    ours.reopen();
}

// A change of the destination list, and the recovery copy that follows it
// (without the delay): the time until the copy is written, and as a counter
// the longest the window's thread was held meanwhile, as a timer that fires
// whenever the event loop turns sees it.
void RecoveryCopyOurs(benchmark::State &state, int channels)
{
    using namespace std::chrono_literals;
    TOurs &ours = Ours(channels);
    TRecoveryCopy &copy = ours.window->recoveryCopy();
    copy.setDelay(0ms);
    qint64 longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ours.click(ours.window->treeDest, FirstChannelOfCategory(ours.destination(), 3));
        PressKey(ours.window->treeDest, Qt::Key_Delete);
        Settle();
        QSignalSpy written(&copy, &TRecoveryCopy::written);
        QElapsedTimer sinceLastTurn;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout,
                         [&] { longestStall = std::max(longestStall, sinceLastTurn.restart()); });
        probe.start(0);
        sinceLastTurn.start();
        state.ResumeTiming();
        ours.window->runUpdateHandlers();
        if (!written.wait(60000))
            state.SkipWithError("no copy was written");
    }
    state.counters["longestStallMs"] = double(longestStall);
    ours.reopen();
}

struct TGestureRow {
    const char *name;
    TGesture ours;
    TGesture standard; // empty where the baseline has no such gesture
    int iterations;    // 0: as many as the library chooses
    // Where the baseline's cost grows with the square of the list (selecting
    // a range of all rows, moving and deleting row by row under an expanded
    // QTreeView: seconds at 10,000 or 100,000 channels) it runs once, and not
    // on the larger lists, where it would take hours.
    int standardUpTo = 0; // 0: every size
};

using namespace std::placeholders;

const TGestureRow kGestures[] = {
    {"Click", ClickOurs, ClickStandard, 0},
    {"ShiftEndFromFirstRow", ShiftEndOurs, ShiftEndStandard, 5, 100000},
    {"CtrlA", SelectAllOurs, SelectAllStandard, 5, 100000},
    {"ShiftClickTenCategories", ShiftClickOurs, ShiftClickStandard, 10},
    {"F4ExpandTree", std::bind(ExpandOurs, _1, _2, true), std::bind(ExpandStandard, _1, _2, true), 5},
    {"F3CollapseTree", std::bind(ExpandOurs, _1, _2, false), std::bind(ExpandStandard, _1, _2, false), 5},
    {"OpenUntilReady", OpenOurs, OpenStandard, 3},
    {"Save", SaveOurs, {}, 3},
    {"F5MoveTenThousand", std::bind(MoveOurs, _1, _2, kMoved), std::bind(MoveStandard, _1, _2, kMoved), 3, 100000},
    {"F5MoveAllSelected", std::bind(MoveOurs, _1, _2, 0), std::bind(MoveStandard, _1, _2, -1), 3, 10000},
    {"DeleteTenThousand", std::bind(DeleteOurs, _1, _2, kMoved), std::bind(DeleteStandard, _1, _2, kMoved), 3, 100000},
    {"DeleteAllSelected", std::bind(DeleteOurs, _1, _2, 0), std::bind(DeleteStandard, _1, _2, -1), 3, 10000},
    {"SearchKeystrokeNarrow", std::bind(SearchOurs, _1, _2, 0), std::bind(SearchStandard, _1, _2, 0), 10},
    {"SearchKeystrokeBroad", std::bind(SearchOurs, _1, _2, 1), std::bind(SearchStandard, _1, _2, 1), 10},
    {"F6SortAndBack", SortOurs, SortStandard, 6},
    {"ShiftDownKeyMove", std::bind(KeyMoveOurs, _1, _2, false), std::bind(KeyMoveStandard, _1, _2, false), 0},
    {"ShiftHomeKeyMove", std::bind(KeyMoveOurs, _1, _2, true), std::bind(KeyMoveStandard, _1, _2, true), 0},
    {"ShiftDownSelect", ShiftDownSelectOurs, ShiftDownSelectStandard, 0},
    {"PageDown", PageDownOurs, PageDownStandard, 0},
    {"UndoF5MoveTenThousand", std::bind(UndoOurs, _1, _2, false, false), {}, 3},
    {"RedoF5MoveTenThousand", std::bind(UndoOurs, _1, _2, false, true), {}, 3},
    {"UndoDeleteTenThousand", std::bind(UndoOurs, _1, _2, true, false), {}, 3},
    {"RedoDeleteTenThousand", std::bind(UndoOurs, _1, _2, true, true), {}, 3},
    {"HistoryOfThousandSingleMoves", HistoryOfSingleMovesOurs, {}, 1},
    {"RecoveryCopy", RecoveryCopyOurs, {}, 3},
};

// Size by size, so that each list is built once; ours, then the baseline.
const bool kRegistered = [] {
    for (const int channels : kSizes) {
        for (const bool baseline : {false, true}) {
            for (const TGestureRow &row : kGestures) {
                const TGesture &gesture = baseline ? row.standard : row.ours;
                const bool limited = baseline && row.standardUpTo;
                if (!gesture || (limited && channels > row.standardUpTo))
                    continue;
                const std::string name =
                    std::string(row.name) + "/" + std::to_string(channels) + (baseline ? "/standard" : "/ours");
                auto *bench = benchmark::RegisterBenchmark(
                    name.c_str(), [gesture, channels](benchmark::State &state) { gesture(state, channels); });
                bench->Unit(benchmark::kMillisecond);
                if (limited)
                    bench->Iterations(1);
                else if (row.iterations)
                    bench->Iterations(row.iterations);
            }
        }
    }
    return true;
}();

} // namespace
