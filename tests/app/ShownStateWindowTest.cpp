// What the views show against what the lists hold: selection, expansion and
// visibility after the user's gestures, drop feedback and the pane titles.

#include "ListsWindowTest.h"

#include "app/PaneTitle.h"
#include "tree/SearchFilter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QToolTip>

namespace {

class ShownStateWindowTest : public ListsWindowTest {
protected:
    static std::vector<TNode *> ViewSelection(const ChannelTreeView *view)
    {
        std::vector<TNode *> nodes;
        for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
            nodes.push_back(view->nodeAt(index));
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    }

    // Looks a name up anywhere in the view's model and gives an invalid index when no row shows
    // it, which tells shown rows from hidden ones.
    static QModelIndex ViewIndex(const ChannelTreeView *view, const char *name)
    {
        const QModelIndexList found =
            view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, QString::fromLatin1(name), 1,
                                 Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.front();
    }

    void Search(TfrmMain &window, const char *text)
    {
        // The action is triggered only while the strip is closed, since triggering it while
        // checked would close the strip and empty the box.
        if (!window.acsearch->isChecked())
            Trigger(window.acsearch);
        window.Edit1->setText(QString::fromLatin1(text));
    }
};

TEST_F(ShownStateWindowTest, SelectAllKeepsToTheFocusedLevel)
{
    TfrmMain &window = Lists();
    ChannelTree &dest = window.destinationTree();
    // Keyboard focus goes to the destination view so Ctrl+A reaches it.
    window.treeDest->setFocus();
    window.SetActivePane(TfrmMain::TPane::Destination);
    const struct {
        const char *focused;
        std::vector<const char *> selected;
    } cases[] = {
        {"M1", {"M1"}},
        {"Movies", {"Movies"}},
        {"Hotbird", {"Hotbird"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.focused);
        // Focus goes to M1, then its category, then its root: Ctrl+A takes every node on the
        // focused level and nothing above or below it.
        window.treeDest->focusNode(Find(dest, c.focused));
        QTest::keyClick(window.treeDest, Qt::Key_A, Qt::ControlModifier);
        std::vector<TNode *> expected;
        for (const char *name : c.selected)
            expected.push_back(Find(dest, name));
        EXPECT_EQ(dest.selectedNodes(), expected);
        ExpectViewMirrorsSelection(window.treeDest);
    }

    // Delete after Select all on the channels leaves the rest of the list.
    window.treeDest->focusNode(Find(dest, "M1"));
    QTest::keyClick(window.treeDest, Qt::Key_A, Qt::ControlModifier);
    window.runUpdateHandlers();
    // Answers yes to the confirmation that Delete asks.
    questionAnswers = {true};
    Trigger(window.acDelete);
    // Only the channel goes; the root, its two branches and Movies remain.
    EXPECT_EQ(Outline(dest), "0 Hotbird\n  1 Video\n    3 Movies\n  2 Audio\n");
}

TEST_F(ShownStateWindowTest, WhatIsSelectedIsWhatIsShownDuringASearch)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    window.SetActivePane(TfrmMain::TPane::Source);
    Select(source, {"K1", "K2", "K3"});
    Search(window, "k2");
    // K1 and K3 do not match "k2", so they leave the selection rather than staying selected
    // unseen.
    EXPECT_EQ(source.selectedNodes(), std::vector<TNode *>{Find(source, "K2")}) << "hidden nodes leave the selection";
    ExpectViewMirrorsSelection(window.treeSource);

    // Move takes what is shown selected; its follow-up node is a shown one.
    window.SetActivePane(TfrmMain::TPane::Source);
    Select(dest, {"Movies"});
    window.runUpdateHandlers();
    ASSERT_TRUE(window.acMove->isEnabled());
    Trigger(window.acMove);
    // K2 lands after M1 in Movies, and the hidden K1 and K3 stay behind in Kids.
    EXPECT_EQ(Children(Find(dest, "Movies")), "M1 K2");
    EXPECT_EQ(Children(Find(source, "Kids")), "K1 K3");
    EXPECT_EQ(source.selectedNodes(), std::vector<TNode *>{Find(source, "Kids")})
        << "K3 follows K2 in the list but is hidden";
    ExpectViewMirrorsSelection(window.treeSource);
}

TEST_F(ShownStateWindowTest, TheTargetOpensOnScreenAfterEveryKindOfMove)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    // Folds the whole destination, unfolds the source, checks that the target starts folded, makes
    // it the selected target, then refreshes the actions.
    auto collapsed = [&](const char *target) {
        CollapseTree(dest);
        ExpandTree(source);
        EXPECT_FALSE(window.treeDest->isExpanded(dest.indexOf(Find(dest, target))));
        Select(dest, {target});
        window.runUpdateHandlers();
    };
    // Both the view's expansion and the node's own flag must show the target opened.
    auto opened = [&](const char *target) {
        EXPECT_TRUE(window.treeDest->isExpanded(dest.indexOf(Find(dest, target)))) << target;
        EXPECT_TRUE(Find(dest, target)->isExpanded());
    };

    window.SetActivePane(TfrmMain::TPane::Source);
    Select(source, {"K1"});
    collapsed("Movies");
    Trigger(window.acMove);
    opened("Movies");

    Select(source, {"K2"});
    collapsed("Movies");
    // Cut then Paste is the second way of moving; the refresh is needed before Paste counts as
    // enabled.
    Trigger(window.acCut);
    window.runUpdateHandlers();
    ASSERT_TRUE(window.acPaste->isEnabled());
    Trigger(window.acPaste);
    opened("Movies");

    // A drop on a row that is shown though its own children are folded.
    Select(source, {"K3"});
    collapsed("Movies");
    // Hotbird and Video are unfolded so Movies has a row to drop on, while its own children stay
    // folded.
    window.treeDest->setExpanded(dest.indexOf(Find(dest, "Hotbird")), true);
    window.treeDest->setExpanded(dest.indexOf(Find(dest, "Video")), true);
    ASSERT_TRUE(Drag(source, window.treeDest, OnCaption(window.treeDest, Find(dest, "Movies"))));
    opened("Movies");

    // Several nodes within one list: both channels into a new category.
    dest.setFocusedNode(Find(dest, "Video"));
    // A new group is made under the focused Video branch; the lines below rely on its name, "New
    // group 0".
    Trigger(window.acNewGroup);
    Select(dest, {"K1", "K2"});
    // A drag within the destination moves K1 and K2, brought over by the earlier moves, into the
    // new group.
    ASSERT_TRUE(Drag(dest, window.treeDest, OnCaption(window.treeDest, Find(dest, "New group 0"))));
    EXPECT_EQ(Children(Find(dest, "New group 0")), "K1 K2");
    opened("New group 0");
}

TEST_F(ShownStateWindowTest, NodesComingBackDuringASearchShow)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    Search(window, "r1");
    // With "r1" as the text, the K1 channel is hidden.
    ASSERT_EQ(Find(source, "K1")->isShown(), false);

    // The whole root goes to the destination, hidden channels included, and back.
    window.SetActivePane(TfrmMain::TPane::Source);
    Select(source, {"Astra"});
    dest.clearSelection();
    window.runUpdateHandlers();
    // The whole Astra root moves to the destination, hidden channels with it; the second Move
    // brings it back into the source.
    Trigger(window.acMove);
    window.SetActivePane(TfrmMain::TPane::Destination);
    Select(dest, {"Astra"});
    source.clearSelection();
    window.runUpdateHandlers();
    Trigger(window.acMove);
    ASSERT_TRUE(source.holds(Find(source, "K1")));
    for (const char *name : {"Kids", "K1", "K2", "K3", "R1"})
        EXPECT_TRUE(ViewIndex(window.treeSource, name).isValid()) << name << " shows until the text changes";
}

TEST_F(ShownStateWindowTest, ExpandAndCollapseTreeKeepChannelsAsTheyWereAndCloseHiddenOnes)
{
    TfrmMain &window = Window();
    const TChannelRecord kika = SatChannel("Astra", "Kids", "Kika", 1);
    openAnswers = {
        files.write("tracks.dat",
                    BinaryListBytes({kika, AudioTrackOf(kika, "Kika 2", 201), SatChannel("Astra", "News", "BBC", 2)}))};
    Trigger(window.acOpen);
    ChannelTree &source = window.sourceTree();
    ExpandTree(source);
    // Kika is expanded as a node with children, so expansion is kept on a channel as well as on
    // categories.
    window.treeSource->setExpanded(source.indexOf(Find(source, "Kika")), true);
    ASSERT_TRUE(Find(source, "Kika")->isExpanded());
    window.SetActivePane(TfrmMain::TPane::Source);
    Trigger(window.acExpand);
    EXPECT_TRUE(window.treeSource->isExpanded(source.indexOf(Find(source, "Kika")))) << "Expand Tree keeps channels";
    EXPECT_TRUE(Find(source, "Kika")->isExpanded());

    Search(window, "bbc");
    // With "bbc" Kika is hidden when Collapse Tree runs; once the box is cleared it shows again,
    // and both its node flag and its view row must be folded.
    Trigger(window.acCollapse);
    window.Edit1->clear();
    EXPECT_FALSE(Find(source, "Kika")->isExpanded());
    EXPECT_FALSE(window.treeSource->isExpanded(ViewIndex(window.treeSource, "Kika")));
}

TEST_F(ShownStateWindowTest, TheRowThatWouldTakeADropIsFramed)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    ChannelTreeView *view = window.treeDest;
    TNode *movies = Find(dest, "Movies");
    Select(source, {"K1"});
    // The drag carries the source tree, whose selection, K1 and later Astra, is what would be
    // dropped.
    TNodeDrag data(&source);
    auto hover = [&](QPoint at) {
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        return move.isAccepted();
    };
    // The view gets the enter event first, as a drag over a widget starts with one before any
    // move.
    QDragEnterEvent enter(OnCaption(view, movies), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);

    EXPECT_TRUE(hover(OnCaption(view, movies)));
    EXPECT_TRUE(view->hasDropTarget());
    EXPECT_EQ(view->dropTarget(), movies);
    const QRect row = view->visualRect(dest.indexOf(Find(dest, "M1")));
    // A point on a row's top edge lies between two rows, where nothing may be dropped, so the move
    // is refused and the frame goes.
    EXPECT_FALSE(hover(QPoint(row.left() + 8, row.top()))) << "between two rows";
    EXPECT_FALSE(view->hasDropTarget());
    EXPECT_TRUE(hover(OnCaption(view, movies)));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(view->viewport(), &leave);
    EXPECT_FALSE(view->hasDropTarget()) << "the frame goes with the pointer";

    // A root may go on the empty space: the whole list is the target.
    Select(source, {"Astra"});
    // The same enter event is sent again now that Astra, a root, is what the drag carries.
    QCoreApplication::sendEvent(view->viewport(), &enter);
    // Five pixels in from the viewport's left and bottom edges, below the last row.
    const QPoint empty(5, view->viewport()->height() - 5);
    EXPECT_TRUE(hover(empty));
    EXPECT_TRUE(view->hasDropTarget());
    // A null target stands for the whole list rather than one row.
    EXPECT_EQ(view->dropTarget(), nullptr);
    QDropEvent drop(empty, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    EXPECT_FALSE(view->hasDropTarget());
    // Astra joins Hotbird as a second top-level node.
    EXPECT_EQ(dest.topLevelCount(), 2);
}

TEST_F(ShownStateWindowTest, ALongPathNeverWidensTheWindow)
{
    TfrmMain &window = Window();
    // Eight nested folders, each with a long name, make a path far wider than the window.
    const QByteArray deep = QByteArray("a-folder-with-a-rather-long-name-for-lists/").repeated(8);
    QDir().mkpath(files.path(deep.constData()));
    openAnswers = {files.write((deep + "channels.dat").constData(), BinaryListBytes({SatChannel("R", "C", "N")}))};
    Trigger(window.acOpen);
    QCoreApplication::processEvents();
    const QString full = window.lblLeft->text();
    ASSERT_TRUE(full.endsWith(QStringLiteral("channels.dat")));
    // The label must not push the window's minimum width past 632, so the resize below to 632 wide
    // holds.
    EXPECT_LE(window.minimumSizeHint().width(), 632);
    window.resize(632, 471);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.width(), 632);
    const QString shown = window.lblLeft->shownText();
    // The shown text is cut with an ellipsis character, and it fits within the label's width.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(window.lblLeft->fontMetrics().horizontalAdvance(shown), window.lblLeft->width());

    // A tool tip event at a point inside the label, with its global position mapped from that
    // point.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), window.lblLeft->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(window.lblLeft, &help);
    EXPECT_EQ(QToolTip::text(), full) << "the whole path is the tool tip";
    // Hides the tool tip so it does not carry over into later tests.
    QToolTip::hideText();
}

TEST(PaneTitle, TextReadsWellOnActiveAndInactiveTitles)
{
    QPalette dark;
    // A dark palette with white text over dark greys, to check the titles against colours far from
    // the style's defaults.
    for (const auto &[role, colour] :
         std::initializer_list<std::pair<QPalette::ColorRole, QColor>>{{QPalette::Window, QColor(53, 53, 53)},
                                                                       {QPalette::WindowText, Qt::white},
                                                                       {QPalette::Base, QColor(35, 35, 35)},
                                                                       {QPalette::Text, Qt::white},
                                                                       {QPalette::Button, QColor(53, 53, 53)},
                                                                       {QPalette::ButtonText, Qt::white},
                                                                       {QPalette::Highlight, QColor(42, 130, 218)},
                                                                       {QPalette::HighlightedText, Qt::white},
                                                                       {QPalette::Mid, QColor(70, 70, 70)},
                                                                       {QPalette::Light, QColor(90, 90, 90)}})
        dark.setColor(role, colour);
    const struct {
        const char *name;
        QPalette palette;
    } palettes[] = {
        {"the style's own", QApplication::style()->standardPalette()},
        {"the application's", QApplication::palette()},
        {"a dark one", dark},
    };
    // One title of each kind is reused across the palettes; setActive is given the palette to take
    // its colours from.
    TPaneTitle active;
    TPaneTitle inactive;
    for (const auto &p : palettes) {
        SCOPED_TRACE(p.name);
        active.setActive(true, p.palette);
        inactive.setActive(false, p.palette);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (const TPaneTitle *title : {&active, &inactive}) {
                const QColor background = title->palette().color(group, QPalette::Window);
                // Text against background must reach a contrast ratio of at least 4.5 in both
                // colour groups, for active and inactive titles alike.
                EXPECT_GE(ContrastRatio(title->palette().color(group, QPalette::WindowText), background), 4.5);
            }
            // Only the hue is compared: the active title's background may be lighter or darker
            // than the highlight but keeps its hue.
            EXPECT_EQ(active.palette().color(group, QPalette::Window).hslHue(),
                      p.palette.color(group, QPalette::Highlight).hslHue())
                << "the active title keeps the highlight's colour";
            // Active and inactive titles must differ in background, so the active pane can be told
            // apart.
            EXPECT_NE(active.palette().color(group, QPalette::Window),
                      inactive.palette().color(group, QPalette::Window));
        }
    }
}

TEST_F(ShownStateWindowTest, ACutMarkedSelectedRowKeepsTheSelectionColour)
{
    TfrmMain &window = Lists();
    ChannelTree &source = window.sourceTree();
    Select(source, {"K1"});
    window.runUpdateHandlers();
    // Cut marks K1, which is then selected again together with K2.
    Trigger(window.acCut);
    Select(source, {"K1", "K2"});              // K1 marked and selected, K2 only selected
    source.setFocusedNode(Find(source, "R1")); // the focused row is drawn its own way
    QCoreApplication::processEvents();
    // Grabs the viewport as it is drawn now.
    const QImage shown = window.treeSource->viewport()->grab().toImage();
    auto background = [&](const char *name) {
        const QRect row = window.treeSource->visualRect(source.indexOf(Find(source, name)));
        // Samples two pixels in from the row's right edge, away from the text, scaled by the
        // device pixel ratio since the grab is in device pixels.
        return shown.pixelColor(QPoint(row.right() - 2, row.center().y()) * shown.devicePixelRatio());
    };
    // Equal colours mean the cut mark does not override the selection colour.
    EXPECT_EQ(background("K1"), background("K2"));
}

} // namespace
