// Edits taken back and done again: a seeded random walk of editing commands
// over two lists, each command recorded in a journal; undoing every command
// must give back both lists as they were before each one, node for node
// (order, kinds, names, tuning, selection, focus and cut marks), and redoing
// them as they were after, with Qt's model tester silent throughout.

#include "tree/EditJournal.h"

#include "TreeTestSupport.h"
#include "tree/EditRules.h"
#include "tree/MoveNodes.h"
#include "tree/SortList.h"

#include <map>
#include <random>

namespace {

// Both lists as a text: the outline with the tuning of each node and its
// states (Selected, Cut, Focused).
std::string State(const ChannelTree &tree)
{
    std::string text;
    int channels = 0;
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        channels += IsChannelKind(node->kind);
        text += std::string(size_t(node->depth()) * 2, ' ') + std::to_string(int(node->kind)) + ' '
            + node->data.Name.toStdString() + " sid " + std::to_string(node->data.Tuning.SID) + " apid "
            + std::to_string(node->data.Tuning.APID) + (node->isSelected() ? " S" : "")
            + (node->isCutMarked() ? " C" : "") + (node == tree.focusedNode() ? " F" : "") + '\n';
    }
    EXPECT_EQ(tree.channelCount(), channels) << "the count the list keeps";
    return text + "count " + std::to_string(tree.nodeCount()) + " selected " + std::to_string(tree.selectedCount())
        + " cut " + std::to_string(tree.cutMarkCount()) + '\n';
}

class EditJournalTest : public TreeTest {
protected:
    // Two roots with categories of channels, audio tracks and channels equal
    // but for their audio PID, which merge as tracks.
    void Build()
    {
        quint16 sid = 1;
        for (ChannelTree *list : {&tree, &other}) {
            for (const char *rootName : {"Astra", "Hotbird"}) {
                TNode *root = AddNode(*list, nullptr, nkRoot, rootName);
                TNode *video = AddNode(*list, root, nkVideoBranch, "Video");
                for (const char *categoryName : {"News", "Kids"}) {
                    TNode *category = AddNode(*list, video, nkVideoCategory, categoryName);
                    for (const char *name : {"One", "Two", "Three"}) {
                        TNode *channel = AddNode(*list, category, nkVideoChannel, name);
                        channel->data.Tuning.SID = sid++;
                        channel->data.Tuning.APID = 100;
                    }
                    TNode *track = AddNode(*list, category->lastChild(), nkAudioTrack, "Track");
                    track->data.Tuning = category->lastChild()->data.Tuning;
                    track->data.Tuning.APID = 200;
                    TNode *twin = AddNode(*list, category, nkVideoChannel, "Twin");
                    twin->data.Tuning = category->child(0)->data.Tuning;
                    twin->data.Tuning.APID = 300;
                }
            }
        }
    }

    static std::vector<TNode *> Nodes(const ChannelTree &list)
    {
        std::vector<TNode *> nodes;
        for (TNode *node = list.firstTopLevel(); node; node = node->nextInTreeOrder())
            nodes.push_back(node);
        return nodes;
    }

    // Selects a random node and some of its next siblings, and focuses it.
    static void SelectSome(ChannelTree &list, std::mt19937 &random)
    {
        const std::vector<TNode *> nodes = Nodes(list);
        list.clearSelection();
        list.setFocusedNode(nullptr);
        if (nodes.empty())
            return;
        TNode *node = nodes[random() % nodes.size()];
        list.setFocusedNode(node);
        for (int count = int(random() % 4); node && count >= 0; --count, node = node->nextSibling())
            list.setSelected(node, true);
    }

    // One editing command, chosen by the generator; returns what it did.
    std::string Edit(std::mt19937 &random)
    {
        ChannelTree &active = random() % 2 ? tree : other;
        ChannelTree &passive = &active == &tree ? other : tree;
        switch (random() % 7) {
        case 0:
        case 1: MoveToOtherPane(active, passive, WithoutNested(active.selectedNodes())); return "move to the other";
        case 2: {
            const std::vector<TNode *> nodes = WithoutNested(active.selectedNodes());
            TNode *target = active.focusedNode();
            if (nodes.empty() || !CanDropOn(nodes.front(), target))
                return "move within (refused)";
            MoveNodes(active, active, nodes, target);
            return "move within";
        }
        case 3: DeleteNodes(active, NodesToDelete(active)); return "delete";
        case 4: NewGroup(active); return "new group";
        case 5:
            if (TNode *focused = active.focusedNode())
                active.setName(focused, QStringLiteral("Renamed %1").arg(random() % 100));
            return "rename";
        default: {
            const TKeyMove keys[] = {TKeyMove::Up, TKeyMove::Down, TKeyMove::Home, TKeyMove::End};
            return KeyMove(active, keys[random() % 4]) ? "key move" : "key move (refused)";
        }
        }
    }

    std::string States() const { return "first:\n" + State(tree) + "second:\n" + State(other); }
};

TEST_F(EditJournalTest, UndoingEveryEditGivesBackBothListsAndRedoingDoesItAgain)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        tree.clear();
        other.clear();
        Build();
        std::mt19937 random(seed);
        std::vector<std::unique_ptr<TEditJournal>> done;
        std::vector<std::string> before;
        std::vector<std::string> after;
        std::string trail;
        // Cut marks come from a cut, which is no edit: the nodes keep theirs
        // through every edit and its undo.
        SelectSome(tree, random);
        tree.markCut(tree.selectedNodes());
        for (int step = 0; step < 30; ++step) {
            SelectSome(random() % 2 ? tree : other, random);
            before.push_back(States());
            auto journal = std::make_unique<TEditJournal>(std::initializer_list<ChannelTree *>{&tree, &other});
            tree.setJournal(journal.get());
            other.setJournal(journal.get());
            trail += Edit(random) + '\n';
            tree.setJournal(nullptr);
            other.setJournal(nullptr);
            journal->finish();
            after.push_back(States());
            done.push_back(std::move(journal));
        }
        for (size_t i = done.size(); i-- > 0;) {
            done[i]->undo();
            ASSERT_EQ(States(), before[i]) << "undo of step " << i << "\n" << trail;
        }
        for (size_t i = 0; i < done.size(); ++i) {
            done[i]->redo();
            ASSERT_EQ(States(), after[i]) << "redo of step " << i << "\n" << trail;
        }
    }
}

TEST_F(EditJournalTest, AnEditUndoneAfterASortPutsTheNodesBackInTheirHolders)
{
    Build();
    TNode *news = Find(other, "News");
    other.clearSelection();
    for (int row = 0; row < news->childCount(); ++row)
        other.setSelected(news->child(row), true);
    TEditJournal journal({&tree, &other});
    tree.setJournal(&journal);
    other.setJournal(&journal);
    MoveToOtherPane(other, tree, WithoutNested(other.selectedNodes()));
    tree.setJournal(nullptr);
    other.setJournal(nullptr);
    journal.finish();
    ASSERT_EQ(news->childCount(), 0);

    SortList(other, true); // the list the nodes came from is shown sorted meanwhile
    journal.undo();
    std::vector<std::string> names;
    for (int row = 0; row < news->childCount(); ++row)
        names.push_back(news->child(row)->data.Name.toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"One", "Two", "Three", "Twin"}));
    EXPECT_EQ(other.selectedCount(), 4);
}

TEST_F(EditJournalTest, DeletedNodesAreKeptByTheEditNotFreed)
{
    Build();
    TNode *kids = Find(tree, "Kids");
    const int count = tree.nodeCount();
    tree.clearSelection();
    tree.setSelected(kids, true);
    TEditJournal journal({&tree});
    tree.setJournal(&journal);
    DeleteNodes(tree, NodesToDelete(tree));
    tree.setJournal(nullptr);
    journal.finish();
    EXPECT_FALSE(tree.holds(kids));
    journal.undo();
    EXPECT_TRUE(tree.holds(kids)) << "the same node, not a copy";
    EXPECT_EQ(tree.nodeCount(), count);
    EXPECT_TRUE(kids->isSelected());
}

} // namespace
