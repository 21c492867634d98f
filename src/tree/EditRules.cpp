/*
 * Carries out the editing commands on a ChannelTree without a widget. New Group picks a free
 * numbered name and adds a root or a category, depending on the focused node. Delete first finds
 * the outermost selected nodes and the question to ask, then removes them and hands focus to the
 * follow-up node. The keyboard moves pick a target by key and go through CanDropOn and MoveNodes.
 * Expand and Collapse set every node's expansion by a predicate, and Select shown level walks the
 * shown nodes down to the focused node's depth.
 */
#include "tree/EditRules.h"

#include "channels/CodePages.h"
#include "channels/ProgramTexts.h"
#include "tree/MoveNodes.h"
#include "tree/TreeBuilder.h"

namespace {

TNode *PreviousSibling(const TNode *node)
{
    // Null for a first child; the node must have a holder.
    return node->row() > 0 ? node->holder()->child(node->row() - 1) : nullptr;
}

// Selects the shown nodes `levels` levels below `holder`.
void SelectShownBelow(ChannelTree &tree, const TNode *holder, int levels)
{
    for (int i = 0; i < holder->childCount(); ++i) {
        TNode *child = holder->child(i);
        if (!child->isVisible())
            continue;
        // levels drops by one for each expanded child entered. At zero, the shown children of the
        // current holder are selected. A collapsed child's subtree is never entered.
        if (levels == 0)
            tree.setSelected(child, true);
        else if (child->isExpanded())
            SelectShownBelow(tree, child, levels - 1);
    }
}

} // namespace

TNewGroup NewGroupKind(const TNode *focused)
{
    if (!focused || focused->kind == nkRoot)
        return TNewGroup::Root;
    return IsBranchKind(focused->kind) ? TNewGroup::Category : TNewGroup::Nothing;
}

QString FreeGroupName(const QString &base, const TNode *holder)
{
    // The loop always ends, because a holder has finitely many children. For example, with
    // children named "Group 0" and "Group 2", n = 0 is taken and n = 1 gives "Group 1".
    for (int n = 0;; ++n) {
        QString name = base + QLatin1Char(' ') + QString::number(n);
        bool taken = false;
        for (int i = 0; i < holder->childCount() && !taken; ++i)
            taken = holder->child(i)->data.Name == name;
        if (!taken)
            return name;
    }
}

void NewGroup(ChannelTree &tree)
{
    TNode *focused = tree.focusedNode();
    switch (NewGroupKind(focused)) {
    case TNewGroup::Root:
        FindOrAddRoot(WideToAnsi(FreeGroupName(ProgramText(TProgramText::NewRoot), tree.invisibleRoot())), tree);
        break;
    case TNewGroup::Category:
        FindOrAddCategory(focused, WideToAnsi(FreeGroupName(ProgramText(TProgramText::NewGroup), focused)), tree);
        break;
    case TNewGroup::Nothing: break;
    }
}

std::vector<TNode *> NodesToDelete(const ChannelTree &tree)
{
    std::vector<TNode *> nodes = WithoutNested(tree.selectedNodes());
    // Only the first outer node is checked: when it is a branch, nothing is deleted, whatever else
    // is selected.
    if (!nodes.empty() && IsBranchKind(nodes.front()->kind))
        nodes.clear();
    return nodes;
}

TDeleteQuestion DeleteQuestion(const std::vector<TNode *> &nodes)
{
    // Two or more nodes always ask. A single node asks only when it has children, and a childless
    // one or none asks nothing.
    if (nodes.size() >= 2)
        return TDeleteQuestion::SeveralNodes;
    if (nodes.size() == 1 && nodes.front()->childCount() > 0)
        return TDeleteQuestion::OneNode;
    return TDeleteQuestion::None;
}

void DeleteNodes(ChannelTree &tree, const std::vector<TNode *> &nodes)
{
    if (nodes.empty())
        return;
    // Found before the removal, while the nodes still have their rows and holders.
    TNode *followUp = FollowUpNode(nodes);
    tree.removeNodes(nodes);
    if (followUp)
        tree.setSelected(followUp, true);
    tree.setFocusedNode(followUp); // none when the follow-up is the top level
}

TNode *KeyMoveTarget(const TNode *node, TKeyMove key)
{
    const TNode *holder = node->holder();
    switch (key) {
    case TKeyMove::End: return holder->lastChild();
    case TKeyMove::Home: return holder->firstChild();
    case TKeyMove::Up:
        if (TNode *previous = PreviousSibling(node))
            return previous;
        if (IsChannelKind(node->kind))
            return PreviousSibling(node->holder());
        // An audio track on the first row goes onto its own channel; every other kind stays put.
        return node->kind == nkAudioTrack ? node->parent() : nullptr;
    case TKeyMove::Down:
        if (TNode *next = node->nextSibling())
            return next;
        if (IsChannelKind(node->kind)) {
            const TNode *nextCategory = holder->nextSibling();
            // A channel on the last row goes onto the first channel of the next category, which is
            // null when that category is empty.
            return nextCategory ? nextCategory->firstChild() : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

bool KeyMove(ChannelTree &tree, TKeyMove key)
{
    TNode *node = tree.focusedNode();
    if (!node)
        return false;
    // Cleared before the check, so a refused move also leaves nothing selected.
    tree.clearSelection();
    TNode *target = KeyMoveTarget(node, key);
    if (!CanDropOn(node, target))
        return false;
    MoveNodes(tree, tree, {node}, target);
    tree.clearSelection();
    return true;
}

void ExpandTree(ChannelTree &tree)
{
    // Containers are always expanded; any other node keeps its current state.
    tree.setExpansion([](const TNode &node) { return IsContainerKind(node.kind) || node.isExpanded(); });
}

void CollapseTree(ChannelTree &tree)
{
    tree.setExpansion([](const TNode &) { return false; });
}

void SelectShownLevel(ChannelTree &tree)
{
    const TNode *focused = tree.focusedNode();
    TSelectionChange change(tree);
    tree.clearSelection();
    SelectShownBelow(tree, tree.invisibleRoot(), focused ? focused->depth() : 0);
}
