#pragma once
// The editing commands without any widget: New Group, Delete and the
// keyboard moves of the destination list; Expand Tree, Collapse Tree and
// Select all of either list.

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

// Expands every root, branch and category, also those inside collapsed or
// hidden ones; channels keep their state.
void ExpandTree(ChannelTree &tree);
// Collapses every node, also those a search hides.
void CollapseTree(ChannelTree &tree);

// Selects every shown node on the level of the focused node (the top level
// when none is focused), and nothing else. A node shows when every node above
// it is expanded and no search hides it or a node above it.
void SelectShownLevel(ChannelTree &tree);
