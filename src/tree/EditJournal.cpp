/*
 * Records the steps an edit takes on one or two channel lists, so that undo can replay them
 * backwards and redo forwards. The constructor takes each list's focus and selection before the
 * edit. The lists' primitives then append steps while the journal records, and finish() takes the
 * after-state and ends the recording, which must happen before undo() or redo(). Leave and join
 * steps move nodes between the lists and m_kept, which owns every node out of a list. Name, kind
 * and data steps swap the stored value with the node's current one, so the same step serves both
 * directions.
 */
#include "tree/EditJournal.h"

#include "tree/ChannelTree.h"

#include <utility>

TEditJournal::TEditJournal(std::initializer_list<ChannelTree *> trees)
{
    // m_trees has two slots, so a journal covers one list or two.
    Q_ASSERT(trees.size() >= 1 && trees.size() <= m_trees.size());
    for (ChannelTree *tree : trees)
        m_trees[m_treeCount++] = tree;
    // The before-state is taken here, so the journal must exist before the edit changes anything.
    takeSelections(kBefore);
}

TEditJournal::~TEditJournal() = default;

void TEditJournal::finish()
{
    Q_ASSERT(m_recording);
    m_recording = false;
    takeSelections(kAfter);
    // A history holds many journals, so spare capacity left over from recording is given back.
    m_steps.shrink_to_fit();
    m_selections.shrink_to_fit();
}

void TEditJournal::takeSelections(TPhase phase)
{
    for (size_t i = 0; i < m_treeCount; ++i) {
        const ChannelTree &tree = *m_trees[i];
        // Slots run phase * 2 + list: the after-phase of list 1 uses slot 3.
        TRange &range = m_selectionRanges[size_t(phase) * 2 + i];
        range.begin = quint32(m_selections.size());
        // The focused node, null or not, always fills the first entry, so every range holds at
        // least one entry.
        m_selections.push_back(tree.focusedNode());
        tree.forEachSelected([this](TNode *node) { m_selections.push_back(node); });
        range.end = quint32(m_selections.size());
    }
}

void TEditJournal::restoreSelection(TPhase phase, size_t tree)
{
    const TRange range = m_selectionRanges[size_t(phase) * 2 + tree];
    ChannelTree &list = *m_trees[tree];
    TSelectionChange change(list);
    list.clearSelection();
    // Starts past range.begin, which holds the focused node and not a selected one.
    for (quint32 i = range.begin + 1; i < range.end; ++i)
        list.setSelected(m_selections[i], true);
    list.setFocusedNode(m_selections[range.begin]);
}

void TEditJournal::record(TStep::Kind kind, const ChannelTree &tree, qint32 value, TNode *node, TNode *holder,
                          TNode *after)
{
    // Any list that is not m_trees[0] is taken as index 1. The assert then checks that it really
    // is m_trees[1], which is null for a one-list journal.
    const auto list = quint8(&tree == m_trees[0] ? 0 : 1);
    Q_ASSERT(m_trees[list] == &tree);
    m_steps.push_back({kind, list, value, node, holder, after});
}

void TEditJournal::recordLeave(ChannelTree &tree, TNode *node, TNode *holder, TNode *after)
{
    record(TStep::Leave, tree, 0, node, holder, after);
}

void TEditJournal::recordJoin(ChannelTree &tree, TNode *node, TNode *holder, TNode *after)
{
    record(TStep::Join, tree, 0, node, holder, after);
}

void TEditJournal::recordName(ChannelTree &tree, TNode *node, const QString &previous)
{
    // The step keeps the index the previous name is about to take in m_names.
    record(TStep::Name, tree, qint32(m_names.size()), node, nullptr, nullptr);
    m_names.push_back(previous);
}

void TEditJournal::recordKind(ChannelTree &tree, TNode *node, TNodeKind previous)
{
    record(TStep::NodeKind, tree, previous, node, nullptr, nullptr);
}

void TEditJournal::recordDataSwap(ChannelTree &tree, TNode *node, TNode *other)
{
    record(TStep::DataSwap, tree, 0, node, other, nullptr);
}

void TEditJournal::recordCutMarkDropped(ChannelTree &tree, TNode *node)
{
    record(TStep::CutMark, tree, 0, node, nullptr, nullptr);
}

void TEditJournal::keep(std::unique_ptr<TNode> node)
{
    // When no slot is free, the node goes into the new slot at the end.
    size_t slot = m_kept.size();
    if (m_emptySlots.empty()) {
        m_kept.push_back(std::move(node));
    } else {
        slot = m_emptySlots.back();
        m_emptySlots.pop_back();
        m_kept[slot] = std::move(node);
    }
    // Until a join builds the index, keep() only stores the node. After that, each kept node must
    // also enter the index.
    if (m_keptAt)
        m_keptAt->emplace(m_kept[slot].get(), slot);
}

void TEditJournal::undo()
{
    replay(true);
}

void TEditJournal::redo()
{
    replay(false);
}

void TEditJournal::replay(bool back)
{
    Q_ASSERT(!m_recording);
    // Only a list whose nodes the steps move goes through a layout change,
    // which has its views lay out every row anew.
    std::array<bool, 2> moved{};
    // Any step marks its list, whatever its kind.
    for (const TStep &step : m_steps)
        moved[step.tree] = true;
    for (size_t i = 0; i < m_treeCount; ++i) {
        Q_ASSERT(!m_trees[i]->journal()); // a replay is no edit of its own
        if (moved[i])
            m_trees[i]->beginLayoutChange();
    }
    if (back) {
        // Undo applies the steps from last to first, so each one meets the state it left behind.
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
            apply(*step, true);
    } else {
        for (TStep &step : m_steps)
            apply(step, false);
    }
    // Within the layout change, so that the views hear the selection once.
    for (size_t i = 0; i < m_treeCount; ++i)
        restoreSelection(back ? kBefore : kAfter, i);
    // Layout changes end in the reverse of the order they began.
    for (size_t i = m_treeCount; i-- > 0;) {
        if (moved[i])
            m_trees[i]->endLayoutChange();
    }
}

void TEditJournal::apply(TStep &step, bool back)
{
    ChannelTree &tree = *m_trees[step.tree];
    switch (step.kind) {
    case TStep::Leave:
    case TStep::Join:
        // Taking a step back leaves where it joined and joins where it left.
        if ((step.kind == TStep::Leave) == back)
            join(tree, step.node, step.holder, step.after);
        else
            leave(tree, step.node);
        break;
    // After the swap, m_names holds the name the node just gave up, ready for the next replay.
    case TStep::Name: std::swap(step.node->data.Name, m_names[size_t(step.value)]); break;
    case TStep::NodeKind: {
        // The step keeps the kind the node does not have now.
        const auto other = TNodeKind(step.value);
        // Stores the node's current kind before replayKind changes it, so the next replay restores
        // it.
        step.value = step.node->kind;
        tree.replayKind(step.node, other);
        break;
    }
    // Swapping the two nodes' data again takes the swap back, so both directions are the same
    // call.
    case TStep::DataSwap: std::swap(step.node->data, step.holder->data); break;
    // Toggles the mark: undo restores the dropped cut mark and redo drops it again.
    case TStep::CutMark: tree.replayCutMark(step.node, !step.node->isCutMarked()); break;
    }
}

void TEditJournal::leave(ChannelTree &tree, TNode *node)
{
    // The taken node is owned by m_kept until a join puts it back.
    keep(tree.takeNode(node));
}

void TEditJournal::join(ChannelTree &tree, TNode *node, TNode *holder, TNode *after)
{
    // The index from node to slot is built once, at the first join, from every node kept so far.
    if (!m_keptAt) {
        m_keptAt = std::make_unique<std::unordered_map<const TNode *, size_t>>();
        m_keptAt->reserve(m_kept.size());
        for (size_t slot = 0; slot < m_kept.size(); ++slot)
            m_keptAt->emplace(m_kept[slot].get(), slot);
    }
    const auto kept = m_keptAt->find(node);
    Q_ASSERT(kept != m_keptAt->end() && m_kept[kept->second].get() == node);
    std::unique_ptr<TNode> joining = std::move(m_kept[kept->second]);
    // Freed slots are reused first by keep().
    m_emptySlots.push_back(kept->second);
    m_keptAt->erase(kept);
    tree.replayPut(holder, after, std::move(joining));
}
