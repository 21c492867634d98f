// Find Duplicates: the channels of the active pane that have an equal channel
// in their list are marked and visited one after another.

#include "ListsWindowTest.h"

#include <QLineEdit>
#include <QStatusBar>

namespace {

// Builds two lists for Find Duplicates and reads back its marks, the selection, and the part of
// the status bar that follows the counts.
class DuplicatesWindowTest : public ListsWindowTest {
protected:
    // The source holds ZDF twice and ARD twice, with an audio track of ZDF
    // and a channel of its own between them; the destination none.
    TfrmMain &ListsWithDuplicates()
    {
        // ZDF is kept as a value so that its audio track can be built from it.
        const TChannelRecord zdf = SatChannel("Astra", "News", "ZDF", 1);
        TfrmMain &window = Open({zdf, AudioTrackOf(zdf, "ZDF eng", 120), SatChannel("Astra", "News", "ARD", 2),
                                 SatChannel("Astra", "News", "Arte", 3), SatChannel("Astra", "Kids", "ZDF too", 1),
                                 SatChannel("Astra", "Kids", "ARD too", 2)},
                                {SatChannel("Hotbird", "Movies", "M1", 9)});
        // Find Duplicates searches only the active pane, so the source is made active.
        window.SetActivePane(TfrmMain::TPane::Source);
        return window;
    }

    static std::vector<std::string> Marked(const ChannelTree &tree)
    {
        std::vector<std::string> names;
        // Names in the order duplicateMarked() gives them. The tests expect tree order.
        for (const TNode *node : tree.duplicateMarked())
            names.push_back(node->data.Name.toStdString());
        return names;
    }

    // The part of the status bar after the three counts.
    static std::string StatusAfterCounts(TfrmMain &window)
    {
        window.runUpdateHandlers();
        // Splitting on four spaces from field 3 onward drops the three counts. For example, "...
        // Selected: 1    Duplicate 2 of 4" gives "Duplicate 2 of 4", and an empty string when
        // nothing follows.
        return window.statusText().section(QStringLiteral("    "), 3).toStdString();
    }

    static std::string Selected(const ChannelTree &tree)
    {
        std::string names;
        for (const TNode *node : tree.selectedNodes())
            names += (names.empty() ? "" : " ") + node->data.Name.toStdString();
        return names;
    }
};

TEST_F(DuplicatesWindowTest, MarksTheActivePaneAndVisitsEachDuplicateInTurn)
{
    TfrmMain &window = ListsWithDuplicates();
    ChannelTree &source = window.sourceTree();
    Trigger(window.acFindDuplicates);
    // ZDF too and ARD too count as duplicates of ZDF and ARD, even under another category and
    // name, while the audio track and Arte do not.
    EXPECT_EQ(Marked(source), (std::vector<std::string>{"ZDF", "ARD", "ZDF too", "ARD too"}))
        << "not the audio track, not Arte";
    EXPECT_TRUE(window.destinationTree().duplicateMarked().empty());
    const QModelIndex zdf = source.indexOf(Find(source, "ZDF"));
    // The mark is expected as a BackgroundRole value from the model, not as drawing done by the
    // view.
    EXPECT_TRUE(zdf.data(Qt::BackgroundRole).isValid()) << "drawn through the list's data";
    EXPECT_FALSE(source.indexOf(Find(source, "Arte")).data(Qt::BackgroundRole).isValid());

    // The first, then each next one, then round to the first again.
    for (const char *expected : {"ZDF", "ARD", "ZDF too", "ARD too", "ZDF"}) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(Selected(source), expected);
        EXPECT_EQ(source.focusedNode(), Find(source, expected));
        EXPECT_EQ(window.treeSource->currentIndex().data().toString().toStdString(), expected) << "the view shows it";
        Trigger(window.acFindDuplicates);
    }
    // The loop triggered once more after its last ZDF, so ARD, the second of four, is now
    // selected.
    EXPECT_EQ(StatusAfterCounts(window), "Duplicate 2 of 4");

    // The user goes elsewhere: the next one after that place.
    window.treeSource->focusNode(Find(source, "Arte"));
    // Arte is not marked, so the status shows only the count, without a position.
    EXPECT_EQ(StatusAfterCounts(window), "Duplicates: 4");
    Trigger(window.acFindDuplicates);
    // In tree order Arte comes after ARD and before ZDF too, so the next duplicate is ZDF too.
    EXPECT_EQ(Selected(source), "ZDF too");
}

TEST_F(DuplicatesWindowTest, AnEditOfTheListDropsItsMarks)
{
    TfrmMain &window = ListsWithDuplicates();
    ChannelTree &source = window.sourceTree();
    Trigger(window.acFindDuplicates);
    ASSERT_EQ(source.duplicateMarked().size(), 4u);
    Trigger(window.acSort);
    // Sorting keeps all four marks.
    EXPECT_EQ(source.duplicateMarked().size(), 4u) << "sorting changes no channel";

    Select(window.destinationTree(), {"Movies"});
    Select(source, {"Arte"});
    Trigger(window.acMove);
    ASSERT_TRUE(Find(window.destinationTree(), "Arte"));
    // Moving Arte out is an edit of the source, and it clears every mark of that list.
    EXPECT_TRUE(source.duplicateMarked().empty());
    EXPECT_FALSE(source.indexOf(Find(source, "ZDF")).data(Qt::BackgroundRole).isValid());
    // With no marks, nothing follows the three counts.
    EXPECT_EQ(StatusAfterCounts(window), "");
    Trigger(window.acFindDuplicates);
    ASSERT_EQ(source.duplicateMarked().size(), 4u);
    Trigger(window.acUndo);
    EXPECT_TRUE(source.duplicateMarked().empty()) << "undo is an edit too";
}

TEST_F(DuplicatesWindowTest, AListWithoutDuplicatesSaysSo)
{
    TfrmMain &window = ListsWithDuplicates();
    window.SetActivePane(TfrmMain::TPane::Destination);
    ChannelTree &dest = window.destinationTree();
    const std::string selected = Selected(dest);
    Trigger(window.acFindDuplicates);
    EXPECT_TRUE(dest.duplicateMarked().empty());
    // The result is given in the status bar, and no mark or selection change happens.
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("No duplicate channels"));
    // The destination's selection stays as it was before the search.
    EXPECT_EQ(Selected(dest), selected);
    EXPECT_TRUE(window.sourceTree().duplicateMarked().empty()) << "only the active pane is searched";
}

TEST_F(DuplicatesWindowTest, ChannelsTheSearchHidesAreLeftOut)
{
    TfrmMain &window = ListsWithDuplicates();
    ChannelTree &source = window.sourceTree();
    Trigger(window.acsearch);
    window.Edit1->setText(QStringLiteral("too"));
    Trigger(window.acFindDuplicates);
    // The marks cover every duplicate of the list, including those the search filter hides.
    EXPECT_EQ(source.duplicateMarked().size(), 4u) << "the list's duplicates, shown or not";
    // The visits skip hidden channels. With the filter "too", only ZDF too and ARD too are
    // visited, and the third visit wraps back to ZDF too.
    for (const char *expected : {"ZDF too", "ARD too", "ZDF too"}) {
        EXPECT_EQ(Selected(source), expected);
        Trigger(window.acFindDuplicates);
    }
}

} // namespace
