/*
 * Tests how nodes are moved in a channel tree by drag and drop or between panes: which kinds may
 * drop onto which, when a moved channel becomes an audio track of an equal channel, which attach
 * mode PlaceOnTarget picks, and how MoveNodes and MoveToOtherPane rearrange one or two trees. The
 * fixture supplies two trees, tree and other. A case that crosses lists builds its target list in
 * tree and its source in other, while a case within one list passes tree as both. Tune gives
 * channels the same transponder, so only SID, VPID and APID decide whether two channels are equal.
 * Results are read through Outline, Find, node counts, selection, cut marks and the tree's
 * nodeExpanded signal.
 */
#include "tree/MoveNodes.h"

#include "TreeTestSupport.h"

#include <QSignalSpy>

#include <algorithm>

namespace {

// Every kind, twice where a rule compares two of a kind.
const char *const kAllKinds = "0 R1\n"
                              "  1 Video1\n"
                              "    3 News\n"
                              "      5 N1\n"
                              "        7 T1\n"
                              "        7 T2\n"
                              "      5 N2\n"
                              "    3 Sport\n"
                              "  2 Audio1\n"
                              "    4 Radio\n"
                              "      6 A1\n"
                              "0 R2\n"
                              "  1 Video2\n"
                              "    3 Film\n"
                              "      5 F1\n"
                              "        7 T3\n"
                              "  2 Audio2\n";

TEST_F(TreeTest, CanDropOnFollowsTheKinds)
{
    BuildTree(tree, kAllKinds);
    const struct {
        const char *dragged;
        const char *target;
        bool allowed;
    } cases[] = {
        {"R1", "R2", true},       {"R1", nullptr, true},       {"R1", "R1", false},        {"R1", "Video1", false},
        {"Video1", "R2", false},  {"Video1", "Video2", false}, {"Audio1", nullptr, false}, {"News", "Video1", true},
        {"News", "Video2", true}, {"News", "Sport", true},     {"News", "Audio1", false},  {"News", "Radio", false},
        {"News", nullptr, false}, {"News", "F1", false},       {"Radio", "Audio2", true},  {"Radio", "Video1", false},
        {"N1", "Film", true},     {"N1", "N2", true},          {"N1", "F1", true},         {"N1", "Radio", false},
        {"N1", "A1", false},      {"N1", nullptr, false},      {"N1", "T1", false},        {"A1", "Radio", true},
        {"A1", "N1", false},      {"T1", "T2", true},          {"T1", "N1", true},         {"T1", "T3", false},
        {"T1", "F1", false},      {"T1", "N2", false},         {"T1", "T1", false},
    };
    // No SCOPED_TRACE here, so the streamed message names the dragged node and the target of a
    // failing row.
    for (const auto &c : cases) {
        const TNode *target = c.target ? Find(tree, c.target) : nullptr;
        EXPECT_EQ(CanDropOn(Find(tree, c.dragged), target), c.allowed)
            << c.dragged << " onto " << (c.target ? c.target : "the top level");
    }
}

// A satellite channel: the channel is told by its transponder, VPID and SID.
void Tune(TNode *node, quint16 sid, quint16 apid, quint16 vpid = 0x200)
{
    TTuningData &tuning = node->data.Tuning;
    // The transponder fields are the same constants on every call, so two tuned nodes differ only
    // in the three arguments; vpid defaults to 0x200.
    tuning.TunerType = 1;
    tuning.Frequency = 11494;
    tuning.Polarity = 1;
    tuning.Symbolrate = 22000;
    tuning.OrbitalPos = 192;
    tuning.SID = sid;
    tuning.VPID = vpid;
    tuning.APID = apid;
}

TEST_F(TreeTest, IsNewAudioTrackNeedsTheSameChannelAndAnAudioPidNotYetThere)
{
    BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 Target\n        7 Track\n      5 Moved\n");
    TNode *target = Find(tree, "Target");
    TNode *moved = Find(tree, "Moved");
    // Target owns APID 0x101 and its track 0x102; Moved is retuned for each row.
    Tune(target, 1, 0x101);
    Tune(Find(tree, "Track"), 1, 0x102);
    const struct {
        quint16 sid;
        quint16 apid;
        quint16 vpid;
        bool joins;
    } cases[] = {
        {1, 0x103, 0x200, true},  // a new audio PID
        {1, 0x101, 0x200, false}, // the target's own
        {1, 0x102, 0x200, false}, // one of its tracks'
        {2, 0x103, 0x200, false}, // another service
        {1, 0x103, 0x201, false}, // another video PID
    };
    for (const auto &c : cases) {
        Tune(moved, c.sid, c.apid, c.vpid);
        EXPECT_EQ(IsNewAudioTrack(moved, target), c.joins) << c.sid << " " << c.apid << " " << c.vpid;
    }
}

TEST_F(TreeTest, PlaceOnTargetTakesTheFirstRuleThatApplies)
{
    BuildTree(tree,
              "0 R1\n"
              "  1 Video\n"
              "    3 News\n"
              "      5 Main\n"
              "        7 Track\n"
              "      5 Joining\n"
              "      5 Stranger\n"
              "    3 Sport\n"
              "0 R2\n");
    // Main and Joining share SID 1 and Joining brings the unused APID 0x103, so it can join;
    // Stranger has SID 2. Main already holds Track, which keeps it from joining Joining.
    Tune(Find(tree, "Main"), 1, 0x101);
    Tune(Find(tree, "Track"), 1, 0x102);
    Tune(Find(tree, "Joining"), 1, 0x103);
    Tune(Find(tree, "Stranger"), 2, 0x103);
    // A mode no rule gives, as the one before: a rule that keeps it by mistake shows.
    constexpr TAttachMode kNoRulesMode = amAddChildFirst;
    const struct {
        const char *rule;
        const char *node;
        const char *target; // null: the top level
        TAttachMode previous;
        TPlacement expected;
    } cases[] = {
        {"an equal channel with a new audio PID joins as a track",
         "Joining",
         "Main",
         kNoRulesMode,
         {amAddChildLast, TPlacementAction::BecomesAudioTrack}},
        {"an equal channel with tracks goes before", "Main", "Joining", kNoRulesMode, {amInsertBefore}},
        {"so does another channel", "Stranger", "Main", kNoRulesMode, {amInsertBefore}},
        {"a category onto a later one of its branch: after it", "News", "Sport", kNoRulesMode, {amInsertAfter}},
        {"a category onto an earlier one: before it", "Sport", "News", kNoRulesMode, {amInsertBefore}},
        {"a root onto the top level: first", "R2", nullptr, kNoRulesMode, {amInsertBefore}},
        {"an audio track onto its channel: they exchange their data",
         "Track",
         "Main",
         kNoRulesMode,
         {amNoWhere, TPlacementAction::ExchangesDataWithTarget}},
        {"onto a node of a kind above: last child", "News", "Video", kNoRulesMode, {amAddChildLast}},
        {"onto a node of a kind below: the mode before", "News", "Main", amInsertAfter, {amInsertAfter}},
        {"whatever that was", "Sport", "Joining", amNoWhere, {amNoWhere}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        // A null target is passed as the invisible root, which stands for the top level.
        const TNode &target = c.target ? *Find(tree, c.target) : *tree.invisibleRoot();
        const TPlacement placement = PlaceOnTarget(*Find(tree, c.node), target, c.previous);
        // Rows written with only a mode expect the action's default value, so a stray action also
        // fails the row.
        EXPECT_EQ(placement.mode, c.expected.mode);
        EXPECT_EQ(placement.action, c.expected.action);
    }
}

int Lines(const std::string &outline)
{
    // Each node is one line ending in a newline, so this is the node count of an outline; an empty
    // outline gives 0.
    return int(std::count(outline.begin(), outline.end(), '\n'));
}

// One MoveNodes scenario: moved names are looked up in the source list, or in the target list when
// sourceList is null, and target in the target list.
struct TMoveCase {
    const char *what;
    const char *targetList; // the list the nodes go to
    const char *sourceList; // null: the nodes move within the target list
    std::vector<const char *> moved;
    const char *target;         // null: the top level
    const char *expectedTarget; // the target list afterwards
    const char *expectedSource; // the source list afterwards, if any
};

// Target list: Movies holds one channel, Shows two, and the Audio branch is empty.
const char *const kCategory = "0 Astra\n"
                              "  1 Video\n"
                              "    3 Movies\n"
                              "      5 M1\n"
                              "    3 Shows\n"
                              "      5 S1\n"
                              "      5 S2\n"
                              "  2 Audio\n";
// Source list: three channels in Kids plus one audio channel under Radio.
const char *const kSourceChannels = "0 Astra\n"
                                    "  1 Video\n"
                                    "    3 Kids\n"
                                    "      5 A\n"
                                    "      5 B\n"
                                    "      5 K\n"
                                    "  2 Audio\n"
                                    "    4 Radio\n"
                                    "      6 R\n";

TEST_F(TreeTest, MoveNodesPlacesEachNodeByTheRows)
{
    // Rows with several moved nodes show that each node is placed in turn: categories dropped
    // after C land in reverse order, since each goes right behind C, and a node no rule places,
    // like E onto X, takes the mode used for the node before it.
    const TMoveCase cases[] = {
        {"a channel onto a category of the other list: last child",
         kCategory,
         kSourceChannels,
         {"A"},
         "Movies",
         "0 Astra\n  1 Video\n    3 Movies\n      5 M1\n      5 A\n    3 Shows\n      5 S1\n      5 S2\n  2 Audio\n",
         "0 Astra\n  1 Video\n    3 Kids\n      5 B\n      5 K\n  2 Audio\n    4 Radio\n      6 R\n"},
        {"two channels onto a channel: before it, in order",
         kCategory,
         kSourceChannels,
         {"A", "B"},
         "S2",
         "0 Astra\n  1 Video\n    3 Movies\n      5 M1\n    3 Shows\n      5 S1\n      5 A\n      5 B\n      5 S2\n"
         "  2 Audio\n",
         "0 Astra\n  1 Video\n    3 Kids\n      5 K\n  2 Audio\n    4 Radio\n      6 R\n"},
        {"a channel onto the next one in its category stays put",
         kSourceChannels,
         nullptr,
         {"A"},
         "B",
         kSourceChannels,
         nullptr},
        {"a channel onto the one before it goes up",
         kSourceChannels,
         nullptr,
         {"B"},
         "A",
         "0 Astra\n  1 Video\n    3 Kids\n      5 B\n      5 A\n      5 K\n  2 Audio\n    4 Radio\n      6 R\n",
         nullptr},
        {"categories onto a later one of their branch: reversed behind it",
         "0 R\n  1 V\n    3 A\n    3 B\n    3 C\n    3 D\n",
         nullptr,
         {"A", "B"},
         "C",
         "0 R\n  1 V\n    3 C\n    3 B\n    3 A\n    3 D\n",
         nullptr},
        {"a category onto an earlier one: before it",
         "0 R\n  1 V\n    3 A\n    3 B\n    3 C\n",
         nullptr,
         {"C"},
         "A",
         "0 R\n  1 V\n    3 C\n    3 A\n    3 B\n",
         nullptr},
        {"a category onto a branch of another root: last child",
         "0 R1\n  1 V1\n    3 A\n0 R2\n  1 V2\n    3 B\n",
         nullptr,
         {"A"},
         "V2",
         "0 R1\n  1 V1\n0 R2\n  1 V2\n    3 B\n    3 A\n",
         nullptr},
        {"roots onto the empty space of the other list",
         "0 X\n0 Y\n",
         "0 R1\n0 R2\n0 R3\n",
         {"R1", "R2", "R3"},
         nullptr,
         "0 R3\n0 R2\n0 X\n0 Y\n0 R1\n",
         ""},
        {"a root onto a later root of its list: after it",
         "0 A\n0 B\n0 C\n",
         nullptr,
         {"A"},
         "B",
         "0 B\n0 A\n0 C\n",
         nullptr},
        {"a root onto a root of the other list: before it", "0 X\n0 Y\n", "0 A\n", {"A"}, "Y", "0 X\n0 A\n0 Y\n", ""},
        {"an audio category after a video one goes under a video target by its own row",
         "0 R\n  1 V\n    3 Target\n",
         "0 S\n  1 V\n    3 Vid\n  2 A\n    4 Aud\n",
         {"Vid", "Aud"},
         "Target",
         "0 R\n  1 V\n    3 Vid\n    3 Target\n      4 Aud\n",
         "0 S\n  1 V\n  2 A\n"},
        {"a later node no row places goes the way of the one before",
         "0 R\n  1 V\n    3 C\n      5 X\n",
         "0 S\n  1 V\n    3 D\n      5 P\n    3 E\n",
         {"P", "E"},
         "X",
         "0 R\n  1 V\n    3 C\n      5 P\n      3 E\n      5 X\n",
         "0 S\n  1 V\n    3 D\n"},
        {"an audio track onto a later track of its channel: after it",
         "0 R\n  1 V\n    3 C\n      5 N\n        7 T1\n        7 T2\n        7 T3\n",
         nullptr,
         {"T1"},
         "T2",
         "0 R\n  1 V\n    3 C\n      5 N\n        7 T2\n        7 T1\n        7 T3\n",
         nullptr},
    };
    for (const TMoveCase &c : cases) {
        SCOPED_TRACE(c.what);
        tree.clear();
        other.clear();
        BuildTree(tree, c.targetList);
        // Without a source list the nodes come from the target tree itself, which other then plays
        // no part in.
        ChannelTree &source = c.sourceList ? other : tree;
        if (c.sourceList)
            BuildTree(other, c.sourceList);
        std::vector<TNode *> nodes;
        for (const char *name : c.moved)
            nodes.push_back(Find(source, name));
        // A null target name is passed as a null node, meaning the top level.
        MoveNodes(tree, source, nodes, c.target ? Find(tree, c.target) : nullptr);
        EXPECT_EQ(Outline(tree), c.expectedTarget);
        // In-list rows leave expectedSource null and skip this check; an empty string means the
        // other list must end empty.
        if (c.expectedSource) {
            EXPECT_EQ(Outline(other), c.expectedSource);
        }
        // Summing both trees against the starting lines catches a node dropped in transit or
        // inserted twice.
        EXPECT_EQ(tree.nodeCount() + (c.sourceList ? other.nodeCount() : 0),
                  Lines(c.targetList) + (c.sourceList ? Lines(c.sourceList) : 0))
            << "no node lost or counted twice";
    }
}

TEST_F(TreeTest, EqualChannelJoinsAsAudioTrackOrGoesBefore)
{
    // Target holds Track; Other is a plain neighbour that must keep its place.
    const char *const list = "0 R\n  1 V\n    3 C\n      5 Target\n        7 Track\n      5 Other\n";
    const struct {
        const char *what;
        quint16 apid;
        bool withTrack;
        const char *expected;
    } cases[] = {
        {"a new audio PID: last audio track", 0x103, false,
         "0 R\n  1 V\n    3 C\n      5 Target\n        7 Track\n        7 Moved\n      5 Other\n"},
        {"the target's audio PID: before it", 0x101, false,
         "0 R\n  1 V\n    3 C\n      5 Moved\n      5 Target\n        7 Track\n      5 Other\n"},
        {"a track's audio PID: before it", 0x102, false,
         "0 R\n  1 V\n    3 C\n      5 Moved\n      5 Target\n        7 Track\n      5 Other\n"},
        {"a channel with tracks never joins", 0x103, true,
         "0 R\n  1 V\n    3 C\n      5 Moved\n        7 Own\n      5 Target\n        7 Track\n      5 Other\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tree.clear();
        other.clear();
        BuildTree(tree, list);
        // With withTrack the moved channel brings its own track, Own, which must keep it from
        // joining.
        BuildTree(other,
                  c.withTrack ? "0 S\n  1 V\n    3 D\n      5 Moved\n        7 Own\n"
                              : "0 S\n  1 V\n    3 D\n      5 Moved\n");
        TNode *target = Find(tree, "Target");
        Tune(target, 1, 0x101);
        Tune(Find(tree, "Track"), 1, 0x102);
        TNode *moved = Find(other, "Moved");
        // Only the APID varies; SID 1 and the default VPID match Target's.
        Tune(moved, 1, c.apid);
        MoveNodes(tree, other, {moved}, target);
        EXPECT_EQ(Outline(tree), c.expected);
        EXPECT_EQ(moved->data.Tuning.APID, c.apid) << "the data goes along whole";
    }
}

TEST_F(TreeTest, JoinedTrackExpandsItsChannel)
{
    BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 Target\n      5 Moved\n");
    TNode *target = Find(tree, "Target");
    TNode *moved = Find(tree, "Moved");
    Tune(target, 1, 0x101);
    Tune(moved, 1, 0x102);
    // A move within one list, so tree is both source and target.
    MoveNodes(tree, tree, {moved}, target);
    EXPECT_EQ(moved->kind, nkAudioTrack);
    EXPECT_EQ(moved->parent(), target);
    EXPECT_TRUE(target->isExpanded());
    // C was never expanded, and the move only opens the new parent, Target.
    EXPECT_FALSE(Find(tree, "C")->isExpanded());
}

TEST_F(TreeTest, AudioTrackOntoItsChannelExchangesTheirData)
{
    // Main has two tracks; moving Second onto Main swaps Main's and Second's data while both nodes
    // stay where they are.
    BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 Main\n        7 First\n        7 Second\n");
    TNode *channel = Find(tree, "Main");
    TNode *second = Find(tree, "Second");
    Tune(channel, 1, 0x101);
    Tune(second, 1, 0x103);
    MoveNodes(tree, tree, {second}, channel);
    // The channel node now carries Second's name and the track node Main's, while First is
    // untouched.
    EXPECT_EQ(Outline(tree), "0 R\n  1 V\n    3 C\n      5 Second\n        7 First\n        7 Main\n");
    EXPECT_EQ(channel->data.Tuning.APID, 0x103);
    EXPECT_EQ(second->data.Tuning.APID, 0x101);
    EXPECT_EQ(channel->kind, nkVideoChannel) << "the kinds stay";
    EXPECT_EQ(second->kind, nkAudioTrack);
}

TEST_F(TreeTest, NodesFromTheOtherListKeepSelectionAndExpansionButNotCutMarks)
{
    BuildTree(tree, "0 R\n  1 V\n    3 Target\n      5 Old\n");
    BuildTree(other, "0 S\n  1 V\n    3 C\n      5 A\n        7 Track\n      5 B\n");
    // Old is selected in the target tree and is expected to lose that selection to the incoming
    // node.
    tree.setSelected(Find(tree, "Old"), true);
    TNode *a = Find(other, "A");
    other.setSelected(a, true);
    other.setExpanded(a, true);
    other.setVisible(a, false); // hidden by a search there
    // B is cut-marked as well, to show that only the moved node's mark goes.
    other.markCut({a, Find(other, "B")});
    // The spy counts nodeExpanded signals from the target tree during the move.
    QSignalSpy expanded(&tree, &ChannelTree::nodeExpanded);
    MoveNodes(tree, other, {a}, Find(tree, "Target"));
    ASSERT_EQ(expanded.size(), 1) << "the views hear of the opened target once the layout stands";
    // The signal's first argument is the node that was opened.
    EXPECT_EQ(expanded.front().front().value<TNode *>(), Find(tree, "Target"));
    EXPECT_EQ(tree.selectedNodes(), std::vector<TNode *>{a});
    EXPECT_TRUE(a->isExpanded());
    EXPECT_TRUE(a->isVisible()) << "a node that comes in shows until a search runs again";
    EXPECT_FALSE(a->isCutMarked());
    EXPECT_EQ(tree.cutMarkCount(), 0);
    EXPECT_EQ(other.cutMarkedNodes(), std::vector<TNode *>{Find(other, "B")});
    // The source tree's selection is cleared, including A's.
    EXPECT_EQ(other.selectedCount(), 0);
    EXPECT_TRUE(Find(tree, "Target")->isExpanded());
}

TEST_F(TreeTest, MoveWithinAListClearsItsSelectionAndKeepsCutMarks)
{
    BuildTree(tree, "0 R\n  1 V\n    3 C\n      5 A\n      5 B\n      5 D\n");
    TNode *d = Find(tree, "D");
    // D is both selected and cut-marked before the move, to show that the selection goes and the
    // mark stays.
    tree.setSelected(d, true);
    tree.markCut({d});
    MoveNodes(tree, tree, {d}, Find(tree, "A"));
    EXPECT_EQ(Outline(tree), "0 R\n  1 V\n    3 C\n      5 D\n      5 A\n      5 B\n");
    EXPECT_EQ(tree.selectedCount(), 0);
    EXPECT_EQ(tree.cutMarkedNodes(), std::vector<TNode *>{d});
    EXPECT_TRUE(Find(tree, "C")->isExpanded()) << "the parent of the last node";
}

TEST_F(TreeTest, MoveToOtherPaneFocusesTheFollowUpNode)
{
    const struct {
        const char *what;
        std::vector<const char *> moved;
        const char *hidden;
        const char *followUp;
    } cases[] = {
        {"the next sibling of the last", {"A", "B"}, nullptr, "K"},
        {"else the previous sibling of the first", {"B", "K"}, nullptr, "A"},
        {"else the parent of the last", {"A", "B", "K"}, nullptr, "Kids"},
        {"a next sibling a search hides is passed over", {"A"}, "B", "K"},
        {"so is a hidden previous sibling", {"K"}, "B", "A"},
        {"up to the parent", {"B", "K"}, "A", "Kids"},
        {"past a hidden parent (marked nodes hidden after their cut)", {"A", "B", "K"}, "Kids", "Video"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tree.clear();
        other.clear();
        BuildTree(tree, kSourceChannels);
        BuildTree(other, kCategory);
        if (c.hidden)
            tree.setVisible(Find(tree, c.hidden), false);
        // Movies is the one selected node in the other pane and so becomes the target.
        other.setSelected(Find(other, "Movies"), true);
        std::vector<TNode *> nodes;
        for (const char *name : c.moved) {
            nodes.push_back(Find(tree, name));
            tree.setSelected(nodes.back(), true);
        }
        MoveToOtherPane(tree, other, nodes);
        TNode *movies = Find(other, "Movies");
        // Movies already holds M1, so the moved nodes follow it and child(1) must be the first of
        // them.
        ASSERT_EQ(movies->childCount(), int(c.moved.size()) + 1);
        EXPECT_EQ(movies->child(1)->data.Name, QString::fromLatin1(c.moved.front()));
        // The moved nodes arrive selected in the other pane, in the order given.
        EXPECT_EQ(other.selectedNodes(), std::vector<TNode *>(nodes.begin(), nodes.end()));
        TNode *followUp = Find(tree, c.followUp);
        EXPECT_EQ(tree.focusedNode(), followUp);
        // The follow-up becomes the only selected node in the source pane.
        EXPECT_EQ(tree.selectedNodes(), std::vector<TNode *>{followUp});
    }
}

TEST_F(TreeTest, MoveToOtherPaneWithoutOneSelectedTargetGoesToTheTopLevel)
{
    BuildTree(tree, "0 A\n0 B\n");
    BuildTree(other, "0 X\n0 Y\n");
    other.setSelected(Find(other, "X"), true);
    // With two selected, the other pane has no single target and the node is appended at its top
    // level.
    other.setSelected(Find(other, "Y"), true); // two: no target
    MoveToOtherPane(tree, other, {Find(tree, "A")});
    EXPECT_EQ(Outline(other), "0 X\n0 Y\n0 A\n");
    // Focus passes to the next sibling of the moved node.
    EXPECT_EQ(tree.focusedNode(), Find(tree, "B"));
}

TEST_F(TreeTest, WithoutNestedKeepsTheOuterNodes)
{
    BuildTree(tree, kAllKinds);
    // News and T1 lie under R1 and F1 under R2, so only the two roots remain.
    const std::vector<TNode *> nodes = {Find(tree, "R1"), Find(tree, "News"), Find(tree, "T1"), Find(tree, "R2"),
                                        Find(tree, "F1")};
    EXPECT_EQ(WithoutNested(nodes), (std::vector<TNode *>{Find(tree, "R1"), Find(tree, "R2")}));
}

} // namespace
