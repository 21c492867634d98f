/*
 * Exercises the search that hides channels whose names lack the typed text, and the model that
 * shows only visible nodes. ApplySearch leaves matching channels and every parent above them
 * visible and hides the rest, except audio tracks. It returns how many nodes end up hidden.
 * Selection and focus drop the nodes it hides. TVisibleNodesModel must be rebuilt after a search,
 * and it then follows later moves, insertions and data changes of the tree.
 */
#include "tree/SearchFilter.h"
#include "tree/VisibleNodesModel.h"

#include "TreeTestSupport.h"

#include <QSignalSpy>

namespace {

// Seventeen nodes in all. The hidden counts in the search cases are taken out of this total.
const char *const kList = "0 Astra\n"
                          "  1 Video\n"
                          "    3 News\n"
                          "      5 BBC One\n"
                          "        7 Track\n"
                          "      5 CNN\n"
                          "    3 Kids\n"
                          "      5 Bbc Kids\n"
                          "    3 Empty\n"
                          "  2 Audio\n"
                          "    4 Radio\n"
                          "      6 bbc radio\n"
                          "0 Hotbird\n"
                          "  1 Video\n"
                          "    3 Italia\n"
                          "      5 Rai \xC3\x84"
                          "bc\n"
                          "  2 Audio\n";

// The names of the nodes left visible, in tree order.
std::string Visible(const ChannelTree &tree)
{
    std::string names;
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        // Only the node's own flag is read, so a track stays listed even when its channel is
        // hidden.
        if (node->isVisible())
            names += (names.empty() ? "" : ", ") + node->data.Name.toStdString();
    }
    return names;
}

TEST_F(TreeTest, SearchShowsMatchingChannelsAndTheirParents)
{
    // The cases run one after another on the same tree. The count is the total left hidden, not
    // the number just changed. For example, "bbc" keeps 10 of the 17 nodes and returns 7. The
    // empty text at the end returns 2, for Empty and Hotbird's Audio, which hold no channel.
    const struct {
        const char *box;
        const char *visible;
        int hidden;
    } cases[] = {
        {"bbc", "Astra, Video, News, BBC One, Track, Kids, Bbc Kids, Audio, Radio, bbc radio", 7},
        {"BBC O", "Astra, Video, News, BBC One, Track", 12},
        {"xyz", "Track", 16}, // every channel and parent goes; audio tracks are left alone
        {"\xC3\x84"
         "bc",
         "Track, Hotbird, Video, Italia, Rai \xC3\x84"
         "bc",
         12},
        {"\xC3\xA4"
         "bc",
         "Track", 16}, // only A to Z are lower-cased
        // An empty text shows every channel; parents without any stay hidden.
        {"",
         "Astra, Video, News, BBC One, Track, CNN, Kids, Bbc Kids, Audio, Radio, bbc radio, Hotbird, Video, Italia, "
         "Rai \xC3\x84"
         "bc",
         2},
    };
    BuildTree(tree, kList);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        // Case is ignored only for A to Z, so a lower-case letter outside that range does not
        // match its capital.
        EXPECT_EQ(ApplySearch(tree, SearchKey(QString::fromUtf8(c.box))), c.hidden);
        EXPECT_EQ(Visible(tree), c.visible);
    }
    // A category with no channels stays hidden even under the empty text.
    EXPECT_FALSE(Find(tree, "Empty")->isVisible());
}

TEST_F(TreeTest, SearchReachesChannelsPlacedUnderChannels)
{
    // Channels of another family that followed a move onto a channel lie below it.
    BuildTree(tree, "0 R\n  1 Video\n    3 C\n      5 Host\n        6 Nested radio\n        7 Track\n      5 Other\n");
    // Host does not match "radio", but its child does, so Host stays visible as a parent. With
    // "other", Host and its child go, while the track under Host stays visible by its own flag.
    const struct {
        const char *box;
        const char *visible;
    } cases[] = {
        {"other", "R, Video, C, Track, Other"},
        {"radio", "R, Video, C, Host, Nested radio, Track"}, // Host shows so that its match can
        {"host", "R, Video, C, Host, Track"},
        {"", "R, Video, C, Host, Nested radio, Track, Other"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        ApplySearch(tree, SearchKey(QString::fromUtf8(c.box)));
        EXPECT_EQ(Visible(tree), c.visible);
    }
}

TEST_F(TreeTest, ContainersShowByTheirChildrenHoweverDeeplyNested)
{
    // Inner is a category below a category, and Deep alone must bring both back.
    BuildTree(tree, "0 R\n  1 Video\n    3 Outer\n      3 Inner\n        5 Deep\n");
    // The first search hides everything, so the second must turn the containers visible again
    // rather than find them already visible.
    ApplySearch(tree, SearchKey(QStringLiteral("nothing")));
    ApplySearch(tree, SearchKey(QStringLiteral("deep")));
    EXPECT_EQ(Visible(tree), "R, Video, Outer, Inner, Deep");
}

TEST_F(TreeTest, NodesTheSearchHidesLeaveSelectionAndFocus)
{
    BuildTree(tree, kList);
    for (const char *name : {"BBC One", "CNN", "Bbc Kids", "Empty"})
        tree.setSelected(Find(tree, name), true);
    // CNN, the focused node, does not match "bbc".
    tree.setFocusedNode(Find(tree, "CNN"));
    ApplySearch(tree, SearchKey(QStringLiteral("bbc")));
    // Hidden nodes leave the selection. Empty goes as well, being a container without a match.
    EXPECT_EQ(tree.selectedNodes(), (std::vector<TNode *>{Find(tree, "BBC One"), Find(tree, "Bbc Kids")}));
    EXPECT_EQ(tree.focusedNode(), nullptr);

    tree.setSelected(Find(tree, "Track"), true);
    // "cnn" hides BBC One, so the track selected under it no longer counts. Both channels still
    // selected fail this search too.
    ApplySearch(tree, SearchKey(QStringLiteral("cnn")));
    EXPECT_EQ(tree.selectedCount(), 0) << "a track whose channel is hidden is not shown either";
}

TEST_F(TreeTest, VisibleNodesModelShowsOnlyWhatIsVisible)
{
    BuildTree(tree, kList);
    TVisibleNodesModel shown(&tree);
    // Warning mode reports broken model rules as Qt warnings instead of ending the test.
    QAbstractItemModelTester tester(&shown, QAbstractItemModelTester::FailureReportingMode::Warning);
    ApplySearch(tree, SearchKey(QStringLiteral("bbc")));
    // The model reads visibility only when rebuilt, so this call must come after the search.
    shown.rebuild();
    EXPECT_EQ(shown.rowCount(), 1) << "Hotbird is hidden";
    // At the top, row 0 is Astra, the only visible root, and its row 0 is Video.
    const QModelIndex video = shown.index(0, 0, shown.index(0, 0));
    EXPECT_EQ(shown.rowCount(video), 2) << "News and Kids, not Empty";
    const QModelIndex news = shown.index(0, 0, video);
    EXPECT_EQ(shown.rowCount(news), 1) << "BBC One, not CNN";
    TNode *bbcOne = Find(tree, "BBC One");
    EXPECT_EQ(shown.nodeAt(shown.index(0, 0, news)), bbcOne);
    EXPECT_EQ(shown.indexOf(bbcOne), shown.index(0, 0, news));
    EXPECT_FALSE(shown.indexOf(Find(tree, "CNN")).isValid());
    EXPECT_EQ(shown.data(shown.indexOf(bbcOne)).toString(), QStringLiteral("BBC One"));

    // A node that comes in later is visible; the model follows the list's rows.
    tree.beginLayoutChange();
    tree.moveNode(Find(tree, "CNN"), Find(tree, "Kids"), 0);
    tree.endLayoutChange();
    EXPECT_EQ(shown.rowCount(shown.indexOf(Find(tree, "Kids"))), 1) << "CNN stays hidden where it went";
    TNode *arrived = AddNode(tree, Find(tree, "Kids"), nkVideoChannel, "New");
    EXPECT_TRUE(shown.indexOf(arrived).isValid());
    EXPECT_EQ(shown.rowCount(shown.indexOf(Find(tree, "Kids"))), 2);
}

TEST_F(TreeTest, VisibleNodesModelPassesOnChangesOfTheShownRowsOfARange)
{
    BuildTree(tree,
              "0 R\n  1 Video\n    3 C\n      5 bbc 1\n      5 cnn\n      5 bbc 2\n      5 bbc 3\n      5 cnn 2\n");
    TVisibleNodesModel shown(&tree);
    QAbstractItemModelTester tester(&shown, QAbstractItemModelTester::FailureReportingMode::Warning);
    ApplySearch(tree, SearchKey(QStringLiteral("bbc")));
    shown.rebuild();
    QSignalSpy changed(&shown, &QAbstractItemModel::dataChanged);
    // Of the four nodes marked, only bbc 2 and bbc 3 are shown, and they are next to each other,
    // so one dataChanged covers both. cnn and cnn 2 are hidden and give no signal.
    tree.markDuplicates({Find(tree, "cnn"), Find(tree, "bbc 2"), Find(tree, "bbc 3"), Find(tree, "cnn 2")});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(shown.nodeAt(changed[0][0].value<QModelIndex>()), Find(tree, "bbc 2"));
    EXPECT_EQ(shown.nodeAt(changed[0][1].value<QModelIndex>()), Find(tree, "bbc 3"));

    changed.clear();
    // bbc 2 and bbc 3 lose their marks and share one signal, while cnn loses its mark unseen.
    tree.markDuplicates({Find(tree, "cnn 2")});
    EXPECT_EQ(changed.size(), 1) << "the two that lost their marks; the hidden one is not told";
}

} // namespace
