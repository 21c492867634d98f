#pragma once
// A tree under Qt's model tester, and a compact text form of a tree.

#include "tree/ChannelTree.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The trees of a test, checked by QAbstractItemModelTester throughout; any
// complaint of the tester fails the test. `other` serves moves between lists.
class TreeTest : public ::testing::Test {
protected:
    TreeTest();
    ~TreeTest() override;
    void TearDown() override;

    ChannelTree tree;
    ChannelTree other;

private:
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::unique_ptr<QAbstractItemModelTester> m_otherTester;
};

// One line a node in tree order: two spaces a level, the kind number, the name.
std::string Outline(const ChannelTree &tree);

// What a save and a reload must keep: the nodes with kinds and names, and
// their tuning bytes, apart from the audio-track bit of channels, which every
// writer clears.
struct TTreeImage {
    std::string outline;
    std::vector<QByteArray> tuning;
    bool operator==(const TTreeImage &) const = default;
};
TTreeImage Image(const ChannelTree &tree);

// A node appended by hand, for shapes the loaders do not make.
TNode *AddNode(ChannelTree &tree, TNode *parent, TNodeKind kind, const char *name);

// Builds a tree from the text form of Outline().
void BuildTree(ChannelTree &tree, const std::string &outline);

// Gives every node the states its name tells: a name ending in "(collapsed)"
// is collapsed, any other expanded; one ending in "(hidden)" is hidden.
void SetStatesByName(ChannelTree &tree);

// The first node of that name in tree order, or null.
TNode *Find(const ChannelTree &tree, const char *name);

// The node at a path of rows from the top level, or null.
TNode *NodeAt(const ChannelTree &tree, const std::vector<int> &rows);
