#pragma once
// Moving nodes within a channel list and between two lists: which targets a
// node may go onto, and where each node of a set ends up. Every gesture
// (drag and drop, Move, Cut and Paste, the keyboard moves) comes here.

#include "tree/ChannelTree.h"

#include <vector>

// Where a moved node goes relative to its target.
enum TAttachMode { amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };

// Whether `dragged`, the first node of a set, may go onto `target`; a null
// target stands for the top level of a list.
bool CanDropOn(const TNode *dragged, const TNode *target);

// Whether channel `moved` would join channel `target` as a further audio
// track: the same channel with an audio PID the target does not have yet.
bool IsNewAudioTrack(const TNode *moved, const TNode *target);

// What a moved node does besides going to its place.
enum class TPlacementAction {
    None,
    BecomesAudioTrack,       // a channel joins the target channel as a further audio track
    ExchangesDataWithTarget, // an audio track and its channel change places; nothing moves
};

struct TPlacement {
    TAttachMode mode = amNoWhere;
    TPlacementAction action = TPlacementAction::None;
};

// Where `node` goes relative to `target` (a node, or the invisible root that
// stands for the top level), by the kinds of the two. A node that no rule
// places keeps `previous`, the mode of the node moved before it.
TPlacement PlaceOnTarget(const TNode &node, const TNode &target, TAttachMode previous);

// Places the nodes of `source` (in tree order, none below another) relative
// to `target`, a node of `targetTree` or null for its top level. The two
// trees may be one.
void MoveNodes(ChannelTree &targetTree, ChannelTree &sourceTree, const std::vector<TNode *> &nodes, TNode *target);

// The node that takes over the focus once `nodes` (in tree order) have gone:
// the next visible sibling of the last, else the previous visible sibling of
// the first, else the parent of the last (null for the top level); when a
// search hides that one's parent, the nearest shown node above it.
TNode *FollowUpNode(const std::vector<TNode *> &nodes);

// Where Move and Paste put nodes in the other list: its only selected node,
// or its top level (null) when none or several are selected.
TNode *OtherListTarget(const ChannelTree &other);

// Moves nodes of the active list into the other one, onto the other list's
// only selected node or its top level; the active list then focuses and
// selects the follow-up node.
void MoveToOtherPane(ChannelTree &active, ChannelTree &other, const std::vector<TNode *> &nodes);

// The nodes of a tree-ordered list that do not lie below another of them.
std::vector<TNode *> WithoutNested(const std::vector<TNode *> &nodes);
