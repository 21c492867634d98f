// Searching and sorting the source list through the window.

#include "ListsWindowTest.h"

#include "../support/Records.h"
#include "../tree/TreeTestSupport.h"
#include "app/ChannelTreeView.h"

#include <QAction>
#include <QLineEdit>

namespace {

class SearchSortWindowTest : public ListsWindowTest {
protected:
    // Five source channels in three categories under one satellite, with "BBC World" and "bbc
    // news" differing only in case, and one destination channel.
    TfrmMain &NamedLists()
    {
        return Open({SatChannel("Astra", "Kids", "Kika", 1), SatChannel("Astra", "Kids", "Disney", 2),
                     SatChannel("Astra", "News", "BBC World", 3), SatChannel("Astra", "News", "bbc news", 4),
                     SatChannel("Astra", "Empty", "Gone", 5)},
                    {SatChannel("Hotbird", "Movies", "M1", 9)});
    }

    // The names the source view shows, in its order, expanded or not.
    static std::string Shown(const ChannelTreeView *view)
    {
        std::string names;
        // Walks depth first through every row the model holds, expanded or not, so only rows the
        // filter hides are left out; names are joined by single spaces, with none before the
        // first.
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                const QModelIndex index = view->model()->index(row, 0, parent);
                names += (names.empty() ? "" : " ") + index.data().toString().toStdString();
                walk(index);
            }
        };
        walk(QModelIndex());
        return names;
    }
};

TEST_F(SearchSortWindowTest, SearchStripFiltersTheSourceList)
{
    TfrmMain &window = NamedLists();
    ASSERT_TRUE(window.Panel1->isHidden());
    Trigger(window.acsearch);
    EXPECT_TRUE(window.acsearch->isChecked());
    EXPECT_FALSE(window.Panel1->isHidden());

    window.Edit1->setText(QStringLiteral("BBC"));
    // The match ignores case, so "BBC" keeps both news channels and their parents, while the Kids
    // and Empty categories drop out.
    EXPECT_EQ(Shown(window.treeSource), "Astra Video News BBC World bbc news");
    // Row 0 at the top level is the Astra root.
    EXPECT_TRUE(window.treeSource->isExpanded(window.treeSource->model()->index(0, 0))) << "Expand Tree ran";
    EXPECT_EQ(Shown(window.treeDest), "Hotbird Video Movies M1 Audio") << "the destination is never filtered";

    // Removing the channel of a category shows the rest, but the emptied
    // category stays hidden once the text is cleared.
    window.Edit1->setText(QStringLiteral("xyz"));
    // No channel matches "xyz", so nothing shows, not even the roots.
    EXPECT_EQ(Shown(window.treeSource), "");
    // Triggering the checked search action a second time closes the strip.
    Trigger(window.acsearch); // hides the strip and empties the box
    EXPECT_TRUE(window.Panel1->isHidden());
    EXPECT_TRUE(window.Edit1->text().isEmpty());
    EXPECT_EQ(Shown(window.treeSource), "Astra Video Kids Kika Disney News BBC World bbc news Empty Gone");
}

TEST_F(SearchSortWindowTest, NodesComingInDuringASearchStayVisible)
{
    TfrmMain &window = NamedLists();
    ChannelTree &source = window.sourceTree();
    ChannelTree &dest = window.destinationTree();
    Trigger(window.acsearch);
    window.Edit1->setText(QStringLiteral("kika"));
    EXPECT_EQ(Shown(window.treeSource), "Astra Video Kids Kika");

    // The destination is the active pane, so Move takes its selected M1 into the selected Kids
    // category of the source.
    window.SetActivePane(TfrmMain::TPane::Destination);
    source.clearSelection();
    source.setSelected(Find(source, "Kids"), true);
    dest.clearSelection();
    dest.setSelected(Find(dest, "M1"), true);
    window.runUpdateHandlers();
    ASSERT_TRUE(window.acMove->isEnabled());
    Trigger(window.acMove);
    // M1 does not match "kika" yet stays shown, and as the moved node it becomes the source's
    // selection.
    EXPECT_EQ(Shown(window.treeSource), "Astra Video Kids Kika M1");
    EXPECT_EQ(source.selectedNodes(), std::vector<TNode *>{Find(source, "M1")});
    const QModelIndexList shownSelected = window.treeSource->selectionModel()->selectedIndexes();
    ASSERT_EQ(shownSelected.size(), 1);
    EXPECT_EQ(shownSelected.front().data().toString(), QStringLiteral("M1")) << "the view shows it selected";

    openAnswers = {files.write("again.dat", BinaryListBytes({SatChannel("X", "Y", "Z", 1)}))};
    // Opening the destination again first asks about its unsaved changes; Discard lets the load go
    // ahead.
    saveChangesAnswers = {TSaveChanges::Discard}; // the move changed the destination list
    Trigger(window.acOpenDest);
    EXPECT_TRUE(window.Edit1->text().isEmpty()) << "a binary load empties the box";
    // With the box emptied every source node shows again, M1 now after Disney in Kids.
    EXPECT_EQ(Shown(window.treeSource), "Astra Video Kids Kika Disney M1 News BBC World bbc news Empty Gone")
        << "the Audio branch, empty, stays hidden";
}

TEST_F(SearchSortWindowTest, SortTogglesBetweenNameAndFileOrder)
{
    TfrmMain &window = NamedLists();
    const std::string fileOrder = Shown(window.treeSource);
    const std::string destBefore = Shown(window.treeDest);
    // The destination is made active to show that Sort still acts on the source list.
    window.SetActivePane(TfrmMain::TPane::Destination);
    Trigger(window.acSort);
    window.runUpdateHandlers();
    EXPECT_TRUE(window.acSort->isChecked());
    // Names compare without regard to case at each level, so "bbc news" comes before "BBC World"
    // and Empty before Kids, while Video stays ahead of Audio.
    EXPECT_EQ(Shown(window.treeSource), "Astra Video Empty Gone Kids Disney Kika News bbc news BBC World Audio");
    EXPECT_EQ(Shown(window.treeDest), destBefore) << "only the source list sorts";
    Trigger(window.acSort);
    window.runUpdateHandlers();
    EXPECT_FALSE(window.acSort->isChecked());
    EXPECT_EQ(Shown(window.treeSource), fileOrder);

    // Sorting is switched back on so the load that follows has something to switch off.
    Trigger(window.acSort);
    openAnswers = {files.write("x.dat", BinaryListBytes({SatChannel("X", "Y", "Z", 1)}))};
    // acOpen loads the source list, here from the binary file x.dat.
    Trigger(window.acOpen);
    window.runUpdateHandlers();
    EXPECT_FALSE(window.acSort->isChecked()) << "a binary load switches sorting off";
}

} // namespace
