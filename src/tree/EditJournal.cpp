#include "tree/EditJournal.h"

#include "tree/ChannelTree.h"

#include <algorithm>
#include <utility>

TEditJournal::TEditJournal(std::vector<ChannelTree *> trees) : m_trees(std::move(trees))
{
    for (const ChannelTree *tree : m_trees)
        m_before.push_back(selectionOf(*tree));
}

TEditJournal::~TEditJournal() = default;

void TEditJournal::finish()
{
    Q_ASSERT(m_recording);
    m_recording = false;
    for (const ChannelTree *tree : m_trees)
        m_after.push_back(selectionOf(*tree));
    m_steps.shrink_to_fit();
}

TEditJournal::TSelection TEditJournal::selectionOf(const ChannelTree &tree)
{
    return {tree.focusedNode(), tree.selectedNodes()};
}

void TEditJournal::restore(ChannelTree &tree, const TSelection &selection)
{
    TSelectionChange change(tree);
    tree.clearSelection();
    for (TNode *node : selection.selected)
        tree.setSelected(node, true);
    tree.setFocusedNode(selection.focused);
}

void TEditJournal::recordLeave(ChannelTree &tree, TNode *node, TNode *holder, TNode *after)
{
    m_steps.push_back({TStep::Leave, 0, &tree, node, holder, after});
}

void TEditJournal::recordJoin(ChannelTree &tree, TNode *node, TNode *holder, TNode *after)
{
    m_steps.push_back({TStep::Join, 0, &tree, node, holder, after});
}

void TEditJournal::recordName(ChannelTree &tree, TNode *node, const QString &previous)
{
    m_steps.push_back({TStep::Name, qint32(m_names.size()), &tree, node, nullptr, nullptr});
    m_names.push_back(previous);
}

void TEditJournal::recordKind(ChannelTree &tree, TNode *node, TNodeKind previous)
{
    m_steps.push_back({TStep::NodeKind, previous, &tree, node, nullptr, nullptr});
}

void TEditJournal::recordDataSwap(ChannelTree &tree, TNode *node, TNode *other)
{
    m_steps.push_back({TStep::DataSwap, 0, &tree, node, other, nullptr});
}

void TEditJournal::recordCutMarkDropped(ChannelTree &tree, TNode *node)
{
    m_steps.push_back({TStep::CutMark, 0, &tree, node, nullptr, nullptr});
}

void TEditJournal::keep(std::unique_ptr<TNode> node)
{
    TNode *kept = node.get();
    m_kept.emplace(kept, std::move(node));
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
    for (ChannelTree *tree : m_trees) {
        Q_ASSERT(!tree->journal()); // a replay is no edit of its own
        tree->beginLayoutChange();
    }
    if (back) {
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
            apply(*step, true);
    } else {
        for (TStep &step : m_steps)
            apply(step, false);
    }
    // Within the layout change, so that the views hear the selection once.
    const std::vector<TSelection> &selections = back ? m_before : m_after;
    for (size_t i = 0; i < m_trees.size(); ++i)
        restore(*m_trees[i], selections[i]);
    for (auto tree = m_trees.rbegin(); tree != m_trees.rend(); ++tree)
        (*tree)->endLayoutChange();
}

void TEditJournal::apply(TStep &step, bool back)
{
    switch (step.kind) {
    case TStep::Leave:
    case TStep::Join:
        // Taking a step back leaves where it joined and joins where it left.
        if ((step.kind == TStep::Leave) == back)
            join(*step.tree, step.node, step.holder, step.after);
        else
            leave(*step.tree, step.node);
        break;
    case TStep::Name: std::swap(step.node->data.Name, m_names[size_t(step.value)]); break;
    case TStep::NodeKind: {
        // The step keeps the kind the node does not have now.
        const auto other = TNodeKind(step.value);
        step.value = step.node->kind;
        step.node->kind = other;
        break;
    }
    case TStep::DataSwap: std::swap(step.node->data, step.holder->data); break;
    case TStep::CutMark: step.tree->replayCutMark(step.node, !step.node->isCutMarked()); break;
    }
}

void TEditJournal::leave(ChannelTree &tree, TNode *node)
{
    keep(tree.takeNode(node));
}

void TEditJournal::join(ChannelTree &tree, TNode *node, TNode *holder, TNode *after)
{
    const auto kept = m_kept.find(node);
    Q_ASSERT(kept != m_kept.end());
    std::unique_ptr<TNode> joining = std::move(kept->second);
    m_kept.erase(kept);
    tree.replayPut(holder, after, std::move(joining));
}
