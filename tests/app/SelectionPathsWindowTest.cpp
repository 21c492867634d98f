// Every way a selection comes about, through the real view: what the view
// shows selected is what the list holds selected, and the right nodes.

#include "ListsWindowTest.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

class SelectionPathsWindowTest : public ListsWindowTest {
protected:
    // The source holds Astra with Kids (K1 to K6) and Radio (R1).
    TfrmMain &Six()
    {
        // K1 to K6 take the numbers 1 to 6; R1 takes 7.
        std::vector<TChannelRecord> source;
        for (quint16 i = 1; i <= 6; ++i)
            source.push_back(SatChannel("Astra", "Kids", ("K" + std::to_string(i)).c_str(), i));
        source.push_back(RadioChannel("Astra", "Radio", "R1", 7));
        TfrmMain &window = Open(source, {SatChannel("Hotbird", "Movies", "M1", 9)});
        // Both trees are expanded and pending events run so every row has a place on screen for
        // the clicks to hit.
        ExpandTree(window.sourceTree());
        ExpandTree(window.destinationTree());
        QCoreApplication::processEvents();
        return window;
    }

    static QPoint RowOf(ChannelTreeView *view, const char *name)
    {
        // Finds the first row whose text equals the name anywhere in the tree; value(0) yields an
        // invalid index instead of failing when nothing matches.
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, QString::fromLatin1(name), 1,
                                 Qt::MatchExactly | Qt::MatchRecursive);
        const QRect row = view->visualRect(found.value(0));
        // Eight pixels in from the row's left edge and halfway down, a point on the row itself.
        return QPoint(row.left() + 8, row.center().y());
    }

    static void Click(ChannelTreeView *view, const char *name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, RowOf(view, name));
    }

    static std::vector<std::string> Names(const ChannelTree &tree)
    {
        std::vector<std::string> names;
        // Keeps the order selectedNodes gives, which the expected vectors below are compared
        // against exactly.
        for (const TNode *node : tree.selectedNodes())
            names.push_back(node->data.Name.toStdString());
        return names;
    }
};

TEST_F(SelectionPathsWindowTest, EveryGestureLeavesTheViewShowingTheListsSelection)
{
    using TGesture = std::function<void(TfrmMain &)>;
    const struct {
        const char *what;
        TGesture gesture;
        std::vector<std::string> selected;
    } cases[] = {
        {"a click", [](TfrmMain &w) { Click(w.treeSource, "K2"); }, {"K2"}},
        {"Ctrl+click adds",
         [](TfrmMain &w) {
             Click(w.treeSource, "K2");
             Click(w.treeSource, "K4", Qt::ControlModifier);
         },
         {"K2", "K4"}},
        {"Ctrl+click takes away",
         [](TfrmMain &w) {
             // The Shift+click selects K2 to K4, then the Ctrl+click on K3 drops it from the
             // range.
             Click(w.treeSource, "K2");
             Click(w.treeSource, "K4", Qt::ShiftModifier);
             Click(w.treeSource, "K3", Qt::ControlModifier);
         },
         {"K2", "K4"}},
        {"Shift+click, a range",
         [](TfrmMain &w) {
             Click(w.treeSource, "K2");
             Click(w.treeSource, "K5", Qt::ShiftModifier);
         },
         {"K2", "K3", "K4", "K5"}},
        {"Shift+click across levels keeps the clicked level",
         [](TfrmMain &w) {
             Click(w.treeSource, "K5");
             // The rows between K6 and R1 that are not channels are left out: the range keeps to
             // the channel level of the first click.
             Click(w.treeSource, "R1", Qt::ShiftModifier);
         },
         {"K5", "K6", "R1"}},
        {"Shift+Down twice",
         [](TfrmMain &w) {
             Click(w.treeSource, "K1");
             QTest::keyClick(w.treeSource, Qt::Key_Down, Qt::ShiftModifier);
             QTest::keyClick(w.treeSource, Qt::Key_Down, Qt::ShiftModifier);
         },
         {"K1", "K2", "K3"}},
        {"Shift+Home from a channel",
         [](TfrmMain &w) {
             Click(w.treeSource, "K2");
             // Home moves to the top row, Astra, and only that root is selected, not the channels
             // passed on the way.
             QTest::keyClick(w.treeSource, Qt::Key_Home, Qt::ShiftModifier);
         },
         {"Astra"}},
        {"Shift+End from a channel",
         [](TfrmMain &w) {
             Click(w.treeSource, "K5");
             QTest::keyClick(w.treeSource, Qt::Key_End, Qt::ShiftModifier);
         },
         {"K5", "K6", "R1"}},
        {"Shift+PageDown from the first channel",
         [](TfrmMain &w) {
             Click(w.treeSource, "K1");
             // The page reaches R1, so every channel from K1 on is taken.
             QTest::keyClick(w.treeSource, Qt::Key_PageDown, Qt::ShiftModifier);
         },
         {"K1", "K2", "K3", "K4", "K5", "K6", "R1"}},
        {"Select all on the channel level",
         [](TfrmMain &w) {
             Click(w.treeSource, "K3");
             // Ctrl+A selects every channel but none of the categories or the root, as the focused
             // K3 is a channel.
             QTest::keyClick(w.treeSource, Qt::Key_A, Qt::ControlModifier);
         },
         {"K1", "K2", "K3", "K4", "K5", "K6", "R1"}},
        {"Move selects the follow-up node",
         [](TfrmMain &w) {
             // Clicking Movies first makes it the destination's selection, the target of the Move.
             Click(w.treeDest, "Movies");
             Click(w.treeSource, "K2");
             Click(w.treeSource, "K3", Qt::ShiftModifier);
             // After K2 and K3 leave, the source selection moves on to K4, the node that followed
             // them.
             w.acMove->trigger();
         },
         {"K4"}},
        {"sorting keeps it, the view showing it anew",
         [](TfrmMain &w) {
             Click(w.treeSource, "K5");
             Click(w.treeSource, "K2", Qt::ControlModifier);
             // Sorting keeps K2 and K5 selected, listed in that order.
             w.acSort->trigger();
         },
         {"K2", "K5"}},
        {"a search takes hidden nodes out",
         [](TfrmMain &w) {
             Click(w.treeSource, "K1");
             Click(w.treeSource, "K6", Qt::ShiftModifier);
             w.acsearch->trigger();
             // The search leaves only K5 shown, so the other channels of the range leave the
             // selection.
             w.Edit1->setText(QStringLiteral("k5"));
         },
         {"K5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmMain &window = Six();
        c.gesture(window);
        // Lets queued view updates run before the view is compared with the list.
        QCoreApplication::processEvents();
        EXPECT_EQ(Names(window.sourceTree()), c.selected);
        ExpectViewMirrorsSelection(window.treeSource);
        // The destination view is checked as well, since the Move case changes that list too.
        ExpectViewMirrorsSelection(window.treeDest);
    }
}

TEST_F(SelectionPathsWindowTest, NodesArrivingFromTheOtherListAreItsSelection)
{
    TfrmMain &window = Six();
    Click(window.treeDest, "Movies");
    Click(window.treeSource, "K1");
    Click(window.treeSource, "K3", Qt::ShiftModifier);
    Trigger(window.acMove);
    // The three moved channels become the destination's selection, in list order.
    EXPECT_EQ(Names(window.destinationTree()), (std::vector<std::string>{"K1", "K2", "K3"}));
    ExpectViewMirrorsSelection(window.treeDest);
    ExpectViewMirrorsSelection(window.treeSource);
}

} // namespace
