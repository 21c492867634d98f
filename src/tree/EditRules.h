#pragma once
// The editing commands of the destination list: New Group, Delete and the
// keyboard moves, without any widget.

#include "tree/ChannelTree.h"

#include <QString>

#include <vector>

// What New Group makes with this node focused (null: none is).
enum class TNewGroup { Root, Category, Nothing };
TNewGroup NewGroupKind(const TNode *focused);

// `base` followed by a space and the smallest number that no child of
// `holder` bears as its whole name.
QString FreeGroupName(const QString &base, const TNode *holder);

// Makes a new root or a new category by the focused node of the list.
void NewGroup(ChannelTree &tree);

// What Delete deletes: the selected nodes in tree order without those below
// another; none when the first is a branch.
std::vector<TNode *> NodesToDelete(const ChannelTree &tree);

// The question Delete asks before it deletes these nodes, if any.
enum class TDeleteQuestion { None, OneNode, SeveralNodes };
TDeleteQuestion DeleteQuestion(const std::vector<TNode *> &nodes);

// Deletes the nodes (in tree order, none below another) with their
// subtrees; the follow-up node is then selected and focused.
void DeleteNodes(ChannelTree &tree, const std::vector<TNode *> &nodes);

// The keys that move the focused node of the destination list (with Shift).
enum class TKeyMove { Up, Down, Home, End };
// The node the key moves `node` onto; null for the top level or none.
TNode *KeyMoveTarget(const TNode *node, TKeyMove key);
// Moves the focused node if the key may; true when it did. The list is left
// without a selected node either way.
bool KeyMove(ChannelTree &tree, TKeyMove key);
