/*
 * Decides, by the kinds of the nodes, where each moved node lands relative to a target, and
 * carries out moves within one list or between two. MoveNodes walks the nodes in order and asks
 * PlaceOnTarget for each one's placement, carrying the previous mode forward. ApplyPlacement then
 * runs the placement's side action, a kind change or a data swap. Place turns the mode into a
 * holder and a row, then moves the node within its list or transfers it to the other list. Moves
 * of several nodes or across lists are framed in layout changes, which a scope guard ends.
 */
#include "tree/MoveNodes.h"

#include <QScopeGuard>

#include <optional>

namespace {

bool SameHolder(const TNode *a, const TNode *b)
{
    // False when `a` has no holder, even when `b` has none either.
    return a->holder() && a->holder() == b->holder();
}

// The tree of two that holds the node.
ChannelTree &TreeOf(const TNode *node, ChannelTree &first, ChannelTree &second)
{
    // The second list is taken without a check whenever the first does not hold the node.
    return first.holds(node) ? first : second;
}

void Place(ChannelTree &targetTree, ChannelTree &sourceTree, TNode *node, TNode *target, TAttachMode mode)
{
    TNode *holder = nullptr;
    int row = 0;
    switch (mode) {
    case amNoWhere: return;
    case amInsertBefore:
        // The invisible root as a target stands for the top level: inserting before it puts the
        // node at row 0, and inserting after it puts the node at the end.
        holder = target->isInvisibleRoot() ? target : target->holder();
        row = target->isInvisibleRoot() ? 0 : target->row();
        break;
    case amInsertAfter:
        holder = target->isInvisibleRoot() ? target : target->holder();
        row = target->isInvisibleRoot() ? target->childCount() : target->row() + 1;
        break;
    // The row stays 0, so the node becomes the first child.
    case amAddChildFirst: holder = target; break;
    case amAddChildLast:
        holder = target;
        row = target->childCount();
        break;
    }
    // Within one list the node moves. Between lists, ownership passes from the source through
    // takeNode to the target list.
    if (&targetTree == &sourceTree)
        targetTree.moveNode(node, holder, row);
    else
        targetTree.insertNode(holder, row, sourceTree.takeNode(node));
}

void ApplyPlacement(const TPlacement &placement, ChannelTree &targetTree, ChannelTree &sourceTree, TNode *node,
                    TNode *target)
{
    switch (placement.action) {
    case TPlacementAction::None: break;
    // The kind changes in the source list before the node moves, so the node arrives as an audio
    // track under its new channel.
    case TPlacementAction::BecomesAudioTrack: sourceTree.setKind(node, nkAudioTrack); break;
    // This comes with amNoWhere, so Place returns at once and only the data changes places.
    case TPlacementAction::ExchangesDataWithTarget: sourceTree.swapData(node, targetTree, target); break;
    }
    // Never relative to itself, and never into its own subtree.
    if (node == target || target->isBelow(node))
        return;
    Place(targetTree, sourceTree, node, target, placement.mode);
}

} // namespace

bool CanDropOn(const TNode *dragged, const TNode *target)
{
    // Nothing may drop onto itself, and no drop happens without a dragged node.
    if (!dragged || target == dragged)
        return false;
    // Only roots may go to the top level.
    if (!target)
        return dragged->kind == nkRoot;
    switch (dragged->kind) {
    case nkRoot: return target->kind == nkRoot;
    case nkVideoBranch:
    case nkAudioBranch: return false;
    case nkVideoCategory: return target->kind == nkVideoBranch || target->kind == nkVideoCategory;
    case nkAudioCategory: return target->kind == nkAudioBranch || target->kind == nkAudioCategory;
    case nkVideoChannel: return target->kind == nkVideoCategory || target->kind == nkVideoChannel;
    case nkAudioChannel: return target->kind == nkAudioCategory || target->kind == nkAudioChannel;
    case nkAudioTrack:
        // An audio track may go onto another track of the same channel or onto its own channel.
        // PlaceOnTarget turns the latter into a data exchange.
        return (target->kind == nkAudioTrack && SameHolder(target, dragged)) || target == dragged->holder();
    }
    return false;
}

bool IsNewAudioTrack(const TNode *moved, const TNode *target)
{
    const TTuningData &tuning = moved->data.Tuning;
    // The same channel with the target's own audio PID, or with a PID one of the target's tracks
    // already has, adds no track.
    if (!SameChannel(tuning, target->data.Tuning) || tuning.APID == target->data.Tuning.APID)
        return false;
    for (int i = 0; i < target->childCount(); ++i) {
        if (target->child(i)->data.Tuning.APID == tuning.APID)
            return false;
    }
    return true;
}

TPlacement PlaceOnTarget(const TNode &node, const TNode &target, TAttachMode previous)
{
    const TNodeKind t = target.kind;
    const TNodeKind k = node.kind;
    if (t == k && IsChannelKind(t)) {
        // Only a childless channel can merge as a track: one with tracks of its own goes before
        // the target instead.
        if (node.childCount() == 0 && IsNewAudioTrack(&node, &target))
            return {amAddChildLast, TPlacementAction::BecomesAudioTrack};
        return {amInsertBefore};
    }
    if (t == k)
        return {SameHolder(&node, &target) && node.row() <= target.row() ? amInsertAfter : amInsertBefore};
    if (k == nkAudioTrack && IsChannelKind(t))
        return {amNoWhere, TPlacementAction::ExchangesDataWithTarget};
    // Rests on the order of TNodeKind's values: a kind that compares greater than the target's
    // goes in as its last child.
    if (k > t)
        return {amAddChildLast};
    // For the first node `previous` is amNoWhere, so a first node that no rule places stays where
    // it is.
    return {previous};
}

void MoveNodes(ChannelTree &targetTree, ChannelTree &sourceTree, const std::vector<TNode *> &nodes, TNode *target)
{
    if (nodes.empty())
        return;
    // One node within one list is told as a row move; anything more as one
    // layout change, which views take far faster than many row changes.
    const bool single = nodes.size() == 1 && &sourceTree == &targetTree;
    if (!single) {
        targetTree.beginLayoutChange();
        if (&sourceTree != &targetTree)
            sourceTree.beginLayoutChange();
    }
    // Also runs on the early return below, and ends the layout changes in the reverse of their
    // order.
    auto end = qScopeGuard([&] {
        if (single)
            return;
        if (&sourceTree != &targetTree)
            sourceTree.endLayoutChange();
        targetTree.endLayoutChange();
    });

    targetTree.clearSelection();
    // With no target the first node goes last on the top level, and the rules
    // place the others relative to the top level. The mode carries over: a
    // node that no rule places goes the way of the one before.
    TNode *const anchor = target ? target : targetTree.invisibleRoot();
    TAttachMode mode = amNoWhere;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TPlacement placement =
            target || i > 0 ? PlaceOnTarget(*nodes[i], *anchor, mode) : TPlacement{amAddChildLast};
        mode = placement.mode;
        ApplyPlacement(placement, targetTree, sourceTree, nodes[i], anchor);
    }

    if (anchor->isInvisibleRoot())
        return;
    // The last node's mode decides the expansion. Nodes added as children open the anchor.
    // Otherwise the last node's new parent opens, in whichever list holds it.
    if (mode == amAddChildLast) {
        targetTree.expandNode(anchor);
    } else if (TNode *parent = nodes.back()->parent()) {
        TreeOf(parent, targetTree, sourceTree).expandNode(parent);
    }
}

TNode *FollowUpNode(const std::vector<TNode *> &nodes)
{
    if (nodes.empty())
        return nullptr;
    // What a search hides is passed over: the user does not see it.
    const TNode *last = nodes.back();
    // The next shown sibling of the last node comes first.
    for (TNode *next = last->nextSibling(); next; next = next->nextSibling()) {
        if (next->isShown())
            return next;
    }
    const TNode *first = nodes.front();
    // Then the nearest shown sibling before the first node.
    for (int row = first->row() - 1; row >= 0; --row) {
        if (TNode *previous = first->holder()->child(row); previous->isShown())
            return previous;
    }
    TNode *above = last->parent();
    while (above && !above->isShown())
        above = above->parent();
    return above;
}

TNode *OtherListTarget(const ChannelTree &other)
{
    // Exactly one selected node is a target; none or several mean the top level.
    return other.selectedCount() == 1 ? other.firstSelected() : nullptr;
}

void MoveToOtherPane(ChannelTree &active, ChannelTree &other, const std::vector<TNode *> &nodes)
{
    if (nodes.empty())
        return;
    TNode *target = OtherListTarget(other);
    TNode *followUp = FollowUpNode(nodes);
    MoveNodes(other, active, nodes, target);
    // Focus moves only when the active list still has nodes and still holds the follow-up after
    // the move.
    if (followUp && active.topLevelCount() > 0 && active.holds(followUp)) {
        active.setFocusedNode(followUp);
        active.setSelected(followUp, true);
    }
}

std::vector<TNode *> WithoutNested(const std::vector<TNode *> &nodes)
{
    std::vector<TNode *> outer;
    outer.reserve(nodes.size());
    for (TNode *node : nodes) {
        // In tree order a node below another comes right after it or after
        // other nodes below it, so the last kept node tells.
        if (outer.empty() || !node->isBelow(outer.back()))
            outer.push_back(node);
    }
    return outer;
}
