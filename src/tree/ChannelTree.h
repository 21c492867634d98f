#pragma once
// The model of one channel list. It is the item model the views show; every
// structural change goes through the few primitives here, which keep the
// model's signals right, and the editing rules are written on top of them.
//
// What the views hear, by the bracket a change runs in:
//
// | bracket         | begun by            | the views hear                          |
// |-----------------|---------------------|-----------------------------------------|
// | none (a row)    | -                   | each change as it happens               |
// | update batch    | beginUpdate         | one model reset at its end              |
// | layout change   | beginLayoutChange   | one layout change at its end, then the  |
// |                 |                     | expansions, cut marks and focus it      |
// |                 |                     | changed, and always the                 |
// |                 |                     | selection, which the views let go of    |
// |                 |                     | at its start                            |
//
// | primitive    | no bracket                | update batch   | layout change               |
// |--------------|---------------------------|----------------|-----------------------------|
// | appendChild  | rows inserted             | quiet          | not allowed                 |
// | removeNode   | rows removed              | quiet          | leaves a gap, freed at end  |
// | moveNode     | rows moved                | quiet          | quiet (no gaps allowed)     |
// | takeNode     | not allowed               | not allowed    | leaves a gap                |
// | insertNode   | not allowed               | not allowed    | quiet                       |
// | setSelected  | that node's change        | at the reset   | one selection reset at end  |
// | takeListFrom | one model reset each list | quiet          | not allowed (either list)   |
//
// takeListFrom hands a whole list over at once, such as one loaded where no
// view showed it: of the two lists, each outside a batch hears one model
// reset, and cut marks that went or came are told as changed.
//
// Gaps close at the end of a layout change; until then nothing may walk the
// list, which is why every signal that invites a walk waits for the end.

#include "tree/ChannelNode.h"

#include <QAbstractItemModel>
#include <QHash>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class TEditJournal;

class ChannelTree : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { IconIndexRole = Qt::UserRole + 1 };

    explicit ChannelTree(QObject *parent = nullptr);
    ~ChannelTree() override;

    // Structure.
    int topLevelCount() const { return m_top.childCount(); }
    TNode *topLevel(int row) const { return m_top.child(row); }
    TNode *firstTopLevel() const { return m_top.firstChild(); }
    // The first root, branch or category in tree order; go on with nextContainer().
    TNode *firstContainer() const
    {
        TNode *first = firstTopLevel();
        return !first || IsContainerKind(first->kind) ? first : first->nextContainer();
    }
    int nodeCount() const { return m_nodeCount; }
    // The channels among them, audio tracks not counted.
    int channelCount() const { return m_channelCount; }
    bool isEmpty() const { return m_nodeCount == 0; }
    // Appends a node as the last child of `parent`, or as the last top-level
    // node when `parent` is null, and returns it.
    TNode *appendChild(TNode *parent, std::unique_ptr<TNode> node);
    // Deletes a node with its subtree.
    void removeNode(TNode *node);
    // Removes every node.
    void clear();
    // Replaces this list's nodes by the other list's, which is left empty.
    // The nodes keep their states; the node count, the charset, the
    // selection, the focus and the cut marks come along. Told as a model
    // reset of each list (see the table above).
    void takeListFrom(ChannelTree &other);
    // Deletes nodes with their subtrees; none may lie below another.
    void removeNodes(const std::vector<TNode *> &nodes);

    // The invisible node that holds the top-level nodes. As a place to put
    // nodes it stands for the top level.
    TNode *invisibleRoot() { return &m_top; }
    // Whether the node is in this tree.
    bool holds(const TNode *node) const;
    // Moves a node of this tree to `row` of `holder` (a node or the invisible
    // root), the row counted as it is before the move. Told as a row move
    // unless inside a layout change.
    void moveNode(TNode *node, TNode *holder, int row);
    // Takes a node with its subtree out of this tree; it keeps its states.
    std::unique_ptr<TNode> takeNode(TNode *node);
    // Puts a node taken from another tree in at `row` of `holder`. Its subtree
    // keeps its selected and expanded states and loses its cut marks.
    TNode *insertNode(TNode *holder, int row, std::unique_ptr<TNode> node);

    // Puts the children of each node, and the top-level nodes, in the order
    // `order` leaves them in: it is handed the children of one node at a time
    // and may only rearrange them. Told as one layout change, after which the
    // views' indexes, selection and expansion stay on their nodes.
    void reorderChildren(const std::function<void(std::vector<TNode *> &children)> &order);

    // Changes that leave the views' scroll positions, selection and expansion
    // standing: told as one layout change at the end. Moves between trees
    // bracket both trees.
    void beginLayoutChange();
    void endLayoutChange();

    // Node data. Each change is shown at once.
    void setName(TNode *node, const QString &name);
    void setKind(TNode *node, TNodeKind kind);
    // Two nodes, of this tree or another, exchange their whole data.
    void swapData(TNode *node, ChannelTree &otherTree, TNode *other);

    // A batch of changes: the views are told once, at the end. Batches nest.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0 || m_layoutDepth > 0; }

    // Selection. The views mirror it: a single change is told as it happens,
    // anything larger as a reset once it is complete.
    void setSelected(TNode *node, bool selected);
    void selectAll();
    void clearSelection();
    // Changes between these two are told as one reset at the end. They nest.
    void beginSelectionChange();
    void endSelectionChange();
    int selectedCount() const { return m_selectedCount; }
    // The selected nodes in tree order: each node before its children.
    std::vector<TNode *> selectedNodes() const;
    template <typename Visit>
    void forEachSelected(Visit visit) const;
    // The first of them, or null; cheap for any size of selection.
    TNode *firstSelected() const;

    // Focus: at most one node.
    TNode *focusedNode() const { return m_focused; }
    void setFocusedNode(TNode *node);

    // The expanded state as the view reports it.
    void setExpanded(TNode *node, bool expanded) { node->setState(TNode::kExpanded, expanded); }
    // Sets the expanded state of every node to what `expanded` says of it and
    // has the views show the result.
    void setExpansion(const std::function<bool(const TNode &node)> &expanded);
    // Expands a node and has the views show it, at the end of a layout change
    // when inside one.
    void expandNode(TNode *node);

    // Cut marks.
    // Marks exactly these nodes, dropping the marks of any others.
    void markCut(const std::vector<TNode *> &nodes);
    void clearCutMarks();
    int cutMarkCount() const { return static_cast<int>(m_cutMarked.size()); }
    // The marked nodes in tree order.
    std::vector<TNode *> cutMarkedNodes() const;
    TNode *firstCutMarked() const;

    // Duplicate marks: channels found equal to another of the list. They
    // tell of the list as it is, so its next edit drops them; sorting, which
    // changes no node, keeps them.
    // Marks exactly these nodes, given in tree order.
    void markDuplicates(std::vector<TNode *> nodes);
    void clearDuplicateMarks();
    // The marked nodes in tree order.
    const std::vector<TNode *> &duplicateMarked() const { return m_duplicateMarked; }
    // What data() gives a marked node for the role, such as a background
    // brush: the look of a mark is the window's.
    void setDuplicateLook(int role, const QVariant &value) { m_duplicateLook.insert(role, value); }

    // Whether names may be edited in place (the destination list).
    void setRenamable(bool renamable) { m_renamable = renamable; }
    void setVisible(TNode *node, bool visible) { node->setState(TNode::kHidden, !visible); }

    // The charset in which the 8-bit texts of files are read into names.
    int listCharset() const { return m_listCharset; }
    void setListCharset(int charset) { m_listCharset = charset; }

    // While set, every change of the list's nodes is written into the
    // journal, and nodes removed are kept there instead of freed.
    void setJournal(TEditJournal *journal) { m_journal = journal; }
    TEditJournal *journal() const { return m_journal; }

    // Between nodes and model indexes.
    QModelIndex indexOf(const TNode *node) const;
    TNode *nodeAt(const QModelIndex &index) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edited name: a non-empty text becomes the name, an empty one keeps it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void nodeSelectionChanged(TNode *node, bool selected);
    void selectionReset();
    // A node was expanded by an editing rule.
    void nodeExpanded(TNode *node);
    // The expanded state of many nodes changed.
    void expansionReset();
    void cutMarksChanged();
    void focusedNodeChanged(TNode *node);

private:
    friend class TEditJournal;
    TNode *parentOrTop(TNode *parent) { return parent ? parent : &m_top; }
    // For the journal, inside a layout change: puts a node in after a sibling
    // (null: first), taking back its selected state and cut mark; what a
    // search hid shows until a search runs again.
    void replayPut(TNode *holder, TNode *after, std::unique_ptr<TNode> node);
    void replayCutMark(TNode *node, bool marked);
    // Gives a node back the kind Undo or Redo finds, without a step or signal.
    void replayKind(TNode *node, TNodeKind kind);
    // Counts a subtree that came in during a layout change and takes its
    // selected nodes, which the views hear of at the end. Its cut marks stay
    // with it, or are dropped; what a search hid shows until a search runs
    // again.
    void takeInArrived(TNode *arrived, bool keepCutMarks);
    // The sibling before `row` of `holder`, passing over the gaps a layout
    // change left; null when there is none.
    TNode *siblingBefore(const TNode *holder, int row) const;
    void selectionChangedInBulk();
    // Tells of changed cut marks now, or at the end of a layout change.
    void tellCutMarksChanged();
    // Takes a subtree's nodes out of the selection, the cut marks and the focus.
    void forgetSubtree(TNode *node);
    // Detaches a node from its holder and renumbers the siblings after it.
    static std::unique_ptr<TNode> detach(TNode *node);
    TNode *attach(TNode *holder, int row, std::unique_ptr<TNode> node);
    // Takes a node out during a layout change, leaving a gap among its
    // siblings that closeGaps() closes at the end.
    std::unique_ptr<TNode> release(TNode *node);
    void closeGaps();
    void notifyDataChanged(const TNode *node);
    template <typename Set>
    TNode *firstInTreeOrder(const Set &nodes, bool inSet, int count, quint8 state) const;
    template <typename Set>
    std::vector<TNode *> inTreeOrder(const Set &nodes, bool inSet, int count, quint8 state) const;
    void addSelected(TNode *node);
    void removeSelected(TNode *node);
    // Keeps the selected nodes in the set again once they are few.
    void indexSelectionIfFew();
    // Visits the node and every node below it, passing over the gaps a
    // layout change left, where a walk in tree order may not go.
    template <typename Visit>
    static void forEachInSubtree(TNode &node, const Visit &visit)
    {
        visit(node);
        for (const std::unique_ptr<TNode> &child : node.m_children) {
            if (child)
                forEachInSubtree(*child, visit);
        }
    }
    void notifyIconChanged(const TNode *node);
    // A layout change that is no edit: the duplicate marks stay.
    void openLayoutChange();
    // Tells the views of the nodes, one range of rows for each run of siblings.
    void notifyNodesChanged(const std::vector<TNode *> &nodes);
    static std::vector<TNode *> sortedInTreeOrder(const std::unordered_set<TNode *> &nodes);

    TNode m_top; // holds the top-level nodes; never shown
    int m_nodeCount = 0;
    int m_channelCount = 0;
    // A node comes into the counts (by 1) or goes out of them (by -1).
    void countNode(const TNode &node, int by)
    {
        m_nodeCount += by;
        m_channelCount += IsChannelKind(node.kind) ? by : 0;
    }
    int m_updateDepth = 0;
    int m_layoutDepth = 0;
    bool m_renamable = false;
    int m_selectionChangeDepth = 0;
    bool m_selectionResetPending = false;
    int m_listCharset;
    TNode *m_focused = nullptr;
    // The selected nodes are counted always, and kept in a set while they
    // are few against the list; a set of most of a large list would cost a
    // hash insert for each node of a bulk selection, and walking the list
    // finds them as fast. Without the set they are found by walking.
    std::unordered_set<TNode *> m_selected;
    int m_selectedCount = 0;
    bool m_selectedInSet = true;
    std::unordered_set<TNode *> m_cutMarked;
    // During a layout change: what has left (freed at its end), and what opened.
    std::vector<std::unique_ptr<TNode>> m_leaving;
    std::vector<TNode *> m_expandedInLayout;
    bool m_cutMarksChangedInLayout = false;
    bool m_focusChangedInLayout = false;
    std::unordered_set<TNode *> m_holders; // with gaps left by release()
    TEditJournal *m_journal = nullptr;
    std::vector<TNode *> m_duplicateMarked;
    QHash<int, QVariant> m_duplicateLook;
    // The last gap release() left and the sibling before it: a run of
    // siblings taken out one after another finds that sibling at once.
    struct {
        const TNode *holder = nullptr;
        int row = -1;
        TNode *before = nullptr;
    } m_lastGap;
};

template <typename Visit>
void ChannelTree::forEachSelected(Visit visit) const
{
    for (TNode *node : inTreeOrder(m_selected, m_selectedInSet, m_selectedCount, TNode::kSelected))
        visit(node);
}

// The `count` nodes with the state, which `nodes` holds when `inSet`. A set
// that is large against the tree is cheaper to collect by walking the tree
// than by sorting it.
template <typename Set>
std::vector<TNode *> ChannelTree::inTreeOrder(const Set &nodes, bool inSet, int count, quint8 state) const
{
    // Sorting costs some twenty steps of a walk for each node and level of
    // the sort: past a sixty-fourth of the list, the walk is cheaper.
    if (inSet && size_t(count) * 64 < static_cast<size_t>(m_nodeCount))
        return sortedInTreeOrder(nodes);
    std::vector<TNode *> ordered;
    ordered.reserve(static_cast<size_t>(count));
    for (TNode *node = firstTopLevel(); node && ordered.size() < size_t(count); node = node->nextInTreeOrder()) {
        if (node->m_states & state)
            ordered.push_back(node);
    }
    return ordered;
}

// Runs a begin call now and its end call when the scope ends, also on an
// exception.
template <void (ChannelTree::*Begin)(), void (ChannelTree::*End)()>
class TTreeScope {
public:
    explicit TTreeScope(ChannelTree &tree) : m_tree(tree) { (m_tree.*Begin)(); }
    ~TTreeScope() { (m_tree.*End)(); }
    TTreeScope(const TTreeScope &) = delete;
    TTreeScope &operator=(const TTreeScope &) = delete;

private:
    ChannelTree &m_tree;
};

// A batch of changes, told to the views once at its end.
using TUpdateBatch = TTreeScope<&ChannelTree::beginUpdate, &ChannelTree::endUpdate>;
// A selection change, told to the views as one reset at its end.
using TSelectionChange = TTreeScope<&ChannelTree::beginSelectionChange, &ChannelTree::endSelectionChange>;
