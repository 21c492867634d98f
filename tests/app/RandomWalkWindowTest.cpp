// A seeded random walk of user gestures on both lists. After every step each
// view shows exactly what its list holds: the shown nodes, the selection,
// the expansion and the current node, with Qt's model tester silent.
// QUILLANE_WALK_SEEDS=n walks n seeds instead of the few the test command
// takes, from QUILLANE_WALK_FIRST_SEED on; a failure names the seed, the
// gestures that led to it and the states of both lists.

#include "ListsWindowTest.h"

#include "tree/SearchFilter.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <map>
#include <random>
#include <set>

namespace {

// Fixture for the walk. Start builds both lists, Step performs one random gesture, and Check
// compares each view with its list. m_testers keeps one Qt model tester alive for each model
// across all the steps of all seeds.
class RandomWalkWindowTest : public ListsWindowTest {
protected:
    // Two roots with video and radio categories, channels with audio tracks,
    // and channels equal but for their audio PID, which merge as tracks.
    TfrmMain &Start()
    {
        TfrmMain &window = Window();
        std::vector<TChannelRecord> source;
        // sid counts up across both roots and all categories, so every channel gets its own id;
        // the twin reuses sid - 1, the id of the category's last named channel.
        quint16 sid = 1;
        for (const char *root : {"Astra", "Hotbird"}) {
            for (const char *category : {"News", "Kids", "Sport"}) {
                for (const char *name : {"One", "Two", "Three"}) {
                    const QByteArray full = QByteArray(category) + ' ' + name;
                    source.push_back(SatChannel(root, category, full.constData(), sid++));
                }
                // An audio track built from the channel pushed just before it.
                source.push_back(AudioTrackOf(source.back(), "Track", 201));
                // Twin shares root, category and sid with the category's last channel and gets
                // APID 301; the class comment says such channels merge as tracks. Each root yields
                // 3 × 5 + 2 = 17 records, so the source holds 34.
                TChannelRecord twin = SatChannel(root, category, "Twin", sid - 1);
                twin.Tuning.APID = 301;
                source.push_back(twin);
            }
            source.push_back(RadioChannel(root, "Radio", "Radio One", sid++));
            source.push_back(RadioChannel(root, "Radio", "Radio Two", sid++));
        }
        // The two file names are queued in the order the two open actions take them: the source
        // file for acOpen, then the destination for acOpenDest.
        openAnswers = {files.write("walk-source.dat", BinaryListBytes(source)),
                       files.write("walk-dest.dat",
                                   BinaryListBytes({SatChannel("Mine", "Films", "Film", 900),
                                                    RadioChannel("Mine", "Music", "Tune", 901)}))};
        Trigger(window.acOpen);
        Trigger(window.acOpenDest);
        return window;
    }

    // The rows a view shows, expanded or not, in its order.
    static std::vector<QModelIndex> Rows(const ChannelTreeView *view)
    {
        std::vector<QModelIndex> rows;
        // A std::function lets the lambda call itself. It walks column 0 depth-first, each parent
        // before its children, and descends into collapsed rows too.
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                const QModelIndex index = view->model()->index(row, 0, parent);
                rows.push_back(index);
                walk(index);
            }
        };
        walk(QModelIndex());
        return rows;
    }

    // The rows on screen: those whose parents are all expanded.
    static std::vector<QModelIndex> OnScreen(const ChannelTreeView *view)
    {
        std::vector<QModelIndex> rows;
        for (const QModelIndex &index : Rows(view)) {
            bool open = true;
            // Climbs the ancestors and stops at the first collapsed one; a top-level row has an
            // invalid parent, so it always counts as on screen.
            for (QModelIndex up = index.parent(); up.isValid() && open; up = up.parent())
                open = view->isExpanded(up);
            if (open)
                rows.push_back(index);
        }
        return rows;
    }

    // The list with the states of its nodes: Selected, Expanded, Hidden, Focused.
    static std::string States(const ChannelTree &tree)
    {
        std::string text;
        // One line per node in tree order, indented two spaces per depth. For example, a selected,
        // expanded node at depth 1 reads "  News [SE]".
        for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
            text += std::string(size_t(node->depth()) * 2, ' ') + node->data.Name.toStdString() + " ["
                + (node->isSelected() ? "S" : "") + (node->isExpanded() ? "E" : "") + (node->isVisible() ? "" : "H")
                + (node == tree.focusedNode() ? "F" : "") + "]\n";
        }
        return text;
    }

    void Check(TfrmMain &window, const std::string &steps)
    {
        // The trail is built before any checking, so every failure message carries the steps and
        // both lists' states as they were when Check was called.
        const std::string trail =
            steps + "source:\n" + States(window.sourceTree()) + "destination:\n" + States(window.destinationTree());
        // Pending events are handled first, so any queued work of the views is done before the
        // comparison.
        QCoreApplication::processEvents();
        for (ChannelTreeView *view : {window.treeSource, window.treeDest}) {
            SCOPED_TRACE(view->objectName().toStdString());
            const ChannelTree &tree = *view->tree();
            std::vector<TNode *> shownByView;
            std::set<TNode *> selectedInView;
            for (const QModelIndex &index : Rows(view)) {
                TNode *node = view->nodeAt(index);
                shownByView.push_back(node);
                // Expansion is compared only for rows that have children in the model.
                if (view->model()->hasChildren(index)) {
                    ASSERT_EQ(view->isExpanded(index), node->isExpanded())
                        << node->data.Name.toStdString() << " expanded\n"
                        << trail;
                }
            }
            std::vector<TNode *> shownByList;
            for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
                if (node->isShown())
                    shownByList.push_back(node);
            }
            // Rows includes rows under collapsed parents, so this compares the model's whole
            // content with the list's shown nodes, in order, not just what is on screen.
            ASSERT_EQ(shownByView, shownByList) << "shown nodes\n" << trail;
            for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
                selectedInView.insert(view->nodeAt(index));
            const std::vector<TNode *> selected = tree.selectedNodes();
            // Sets are compared, because selectedIndexes gives one index per selected cell and in
            // no promised order.
            ASSERT_EQ(selectedInView, std::set<TNode *>(selected.begin(), selected.end())) << "selection\n" << trail;
            ASSERT_EQ(view->nodeAt(view->currentIndex()), tree.focusedNode()) << "current node\n" << trail;
            // The rows on screen are laid out one below the other, and each
            // is found where it is drawn.
            const std::vector<QModelIndex> onScreen = OnScreen(view);
            for (size_t row = 0; row < onScreen.size(); ++row) {
                const QRect rect = view->visualRect(onScreen[row]);
                // The expected top is the first row's top plus row × this row's height, so every
                // row must share one height. For example, with 20-pixel rows, on-screen row 3 must
                // start 60 pixels below the first.
                const int top = view->visualRect(onScreen.front()).top() + int(row) * rect.height();
                ASSERT_EQ(rect.top(), top) << view->nodeAt(onScreen[row])->data.Name.toStdString() << '\n' << trail;
                // A hit test at the row's centre must find that same row, so drawing and hit
                // testing agree.
                ASSERT_EQ(view->indexAt(rect.center()), onScreen[row]) << "row " << row << '\n' << trail;
            }
            if (!onScreen.empty()) {
                const QRect last = view->visualRect(onScreen.back());
                // One row height below the last row's centre there must be no row, so the view
                // shows nothing beyond the list.
                ASSERT_FALSE(view->indexAt(last.center() + QPoint(0, last.height())).isValid()) << trail;
            }
            // A tester is made the first time a model is seen. It is made again when the QPointer
            // has gone null because that model was destroyed, even if a new model reuses the same
            // address.
            if (!m_testers.count(view->model()) || !m_testers[view->model()].first) {
                m_testers[view->model()] = {
                    QPointer<QAbstractItemModel>(view->model()),
                    std::make_shared<QAbstractItemModelTester>(
                        view->model(), QAbstractItemModelTester::FailureReportingMode::Warning)};
            }
        }
        // Qt's model tester speaks through warnings, which fail a window test.
        ASSERT_TRUE(QtWarnings().isEmpty()) << QtWarnings().join(QLatin1Char('\n')).toStdString() << '\n' << trail;
    }

    // One gesture, chosen by the generator; returns what it did.
    std::string Step(TfrmMain &window, std::mt19937 &random)
    {
        // Every choice is drawn from this generator, so a seed replays the same gestures as long
        // as the window answers them the same way.
        auto pick = [&](int count) { return int(random() % unsigned(count)); };
        // Update handlers run first, so the actions' enabled states match the lists before a row
        // is drawn.
        window.runUpdateHandlers();
        ChannelTreeView *view = pick(2) ? window.treeDest : window.treeSource;
        const std::vector<QModelIndex> rows = OnScreen(view);
        // Only rows on screen can be picked, so a click lands on a drawn row. With no rows, the
        // invalid index makes row-based gestures report that they did nothing.
        const QModelIndex row = rows.empty() ? QModelIndex() : rows[size_t(pick(int(rows.size())))];
        const std::string where = view->objectName().toStdString() + " "
            + (row.isValid() ? row.data().toString().toStdString() : std::string("-"));
        // A disabled action is not triggered, but the step still counts and is logged with
        // "(disabled)".
        auto trigger = [&](QAction *action) {
            window.runUpdateHandlers();
            if (!action->isEnabled())
                return action->objectName().toStdString() + " (disabled)";
            action->trigger();
            return action->objectName().toStdString();
        };

        // Fourteen outcomes. Clicks, view keys and drags each take two numbers, making them twice
        // as likely, and default takes only 13.
        switch (pick(14)) {
        case 0:
        case 1: { // a click, plain, with Ctrl or with Shift
            if (!row.isValid())
                return "click on nothing";
            const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
            const Qt::KeyboardModifiers modifier = modifiers[pick(3)];
            // Scrolling first keeps visualRect inside the viewport. The click lands 4 pixels from
            // the row's left edge, at its vertical centre.
            view->scrollTo(row);
            const QRect rect = view->visualRect(row);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, modifier, QPoint(rect.left() + 4, rect.center().y()));
            return "click " + where + " modifiers " + std::to_string(int(modifier));
        }
        case 2:
        case 3: { // keys in a view
            const int keys[] = {Qt::Key_Up,       Qt::Key_Down, Qt::Key_Home,  Qt::Key_End,
                                Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Right, Qt::Key_A};
            const int key = keys[pick(8)];
            // Key_A always comes with Ctrl; the other keys come with Shift half the time.
            const Qt::KeyboardModifiers modifier =
                key == Qt::Key_A ? Qt::ControlModifier : (pick(2) ? Qt::ShiftModifier : Qt::NoModifier);
            view->setFocus();
            QTest::keyClick(view, Qt::Key(key), modifier);
            return "key " + std::to_string(key) + " modifiers " + std::to_string(int(modifier)) + " in "
                + view->objectName().toStdString();
        }
        case 4: return trigger(window.acMove);
        case 5: return pick(2) ? trigger(window.acCut) : trigger(window.acPaste);
        // One random yes or no is queued for any confirmation acDelete asks.
        case 6: questionAnswers = {bool(pick(2))}; return trigger(window.acDelete);
        case 7: {
            QAction *const commands[] = {window.acNewGroup, window.acSort, window.acExpand,
                                         window.acCollapse, window.acUndo, window.acRedo};
            return trigger(commands[pick(6)]);
        }
        case 8: { // the search strip and its text
            // When the strip is off it is always toggled on; when it is on, it is toggled off one
            // time in four. Otherwise one of the texts, the empty one included, goes into Edit1.
            if (!window.acsearch->isChecked() || pick(4) == 0)
                return trigger(window.acsearch);
            const char *const texts[] = {"", "one", "t", "twin", "radio", "xyz", "news t"};
            const char *text = texts[pick(7)];
            window.Edit1->setText(QString::fromLatin1(text));
            return std::string("search '") + text + "'";
        }
        case 9: { // rename in place, accepted or cancelled
            // trigger returns the bare action name only when the action fired, so any other result
            // means acRename was disabled.
            if (trigger(window.acRename) != "acRename")
                return "acRename (disabled)";
            QLineEdit *editor = nullptr;
            // Only the destination view is searched, and the last visible line edit found there is
            // taken as the in-place editor.
            for (QLineEdit *open : window.treeDest->findChildren<QLineEdit *>()) {
                if (open->isVisible())
                    editor = open;
            }
            if (!editor)
                return "acRename without an editor";
            const char *const names[] = {"", "Renamed", "New group 0", "Twin"};
            editor->setText(QString::fromLatin1(names[pick(4)]));
            // Return three times in four, Escape otherwise. The log reads the editor's text after
            // the key, so it shows what the editor held at the end.
            QTest::keyClick(editor, pick(4) ? Qt::Key_Return : Qt::Key_Escape);
            return "rename to '" + editor->text().toStdString() + "'";
        }
        case 10:
        case 11: { // a drag of one list's selection onto a row or the empty space of either list
            // The list dragged from is chosen apart from the target view, so both drags within one
            // list and drags between lists occur.
            ChannelTreeView *from = pick(2) ? window.treeDest : window.treeSource;
            if (from->tree()->selectedCount() == 0)
                return "drag without a selection";
            // The drop goes to empty space when no row was picked, or one time in five otherwise.
            // That point is 5 pixels in from the viewport's bottom-left corner.
            const bool onEmpty = !row.isValid() || pick(5) == 0;
            QPoint at(5, view->viewport()->height() - 5);
            if (!onEmpty) {
                view->scrollTo(row);
                const QRect rect = view->visualRect(row);
                at = QPoint(rect.left() + 8, rect.center().y());
            }
            const bool accepted = Drag(*from->tree(), view, at);
            return "drag from " + from->objectName().toStdString() + " to "
                + (onEmpty ? view->objectName().toStdString() + " empty space" : where)
                + (accepted ? "" : " (refused)");
        }
        case 12: // the arrow beside a row
            if (!row.isValid() || !view->model()->hasChildren(row))
                return "arrow on nothing";
            // Toggles expansion through the view itself, as a click on the arrow would.
            view->setExpanded(row, !view->isExpanded(row));
            return "arrow " + where;
        default: { // Shift with an arrow key moves in the destination
            const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
            const int key = keys[pick(4)];
            window.treeDest->setFocus();
            QTest::keyClick(window.treeDest, Qt::Key(key), Qt::ShiftModifier);
            return "Shift key " + std::to_string(key) + " in treeDest";
        }
        }
    }

private:
    // Keyed by the raw model pointer. The QPointer beside it shows whether that model still
    // exists.
    std::map<QAbstractItemModel *, std::pair<QPointer<QAbstractItemModel>, std::shared_ptr<QAbstractItemModelTester>>>
        m_testers;
};

TEST_F(RandomWalkWindowTest, EveryViewShowsItsListAfterEveryGesture)
{
    // Ten seeds unless QUILLANE_WALK_SEEDS is set; a value that does not parse as a number reads
    // as 0, which walks no seeds.
    const int seeds =
        qEnvironmentVariableIsSet("QUILLANE_WALK_SEEDS") ? qEnvironmentVariableIntValue("QUILLANE_WALK_SEEDS") : 10;
    // An unset first seed reads as 0 and is raised to 1, so by default seeds 1 to 10 are walked.
    const int first = std::max(1, qEnvironmentVariableIntValue("QUILLANE_WALK_FIRST_SEED"));
    constexpr int kSteps = 150;
    for (int seed = first; seed < first + seeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // Each seed starts from Start's lists and a generator seeded with the seed's own number,
        // so QUILLANE_WALK_FIRST_SEED=n with QUILLANE_WALK_SEEDS=1 replays seed n alone.
        TfrmMain &window = Start();
        std::mt19937 random{unsigned(seed)};
        std::string trail;
        // The starting state is checked before any gesture, with an empty trail.
        Check(window, trail);
        for (int step = 0; step < kSteps && !HasFatalFailure(); ++step) {
            trail += std::to_string(step) + ": " + Step(window, random) + '\n';
            Check(window, trail);
        }
        if (HasFatalFailure())
            return;
    }
}

} // namespace
