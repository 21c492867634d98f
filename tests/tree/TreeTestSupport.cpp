/*
 * Support for tree tests. The fixture routes Qt messages into a shared list and attaches a
 * QAbstractItemModelTester to each of its two trees in Warning mode, so any complaint by a tester
 * lands in that list and fails the test in TearDown. Outline writes a tree as indented text, and
 * BuildTree reads that form back. Image, Find, NodeAt and SetStatesByName inspect the tree in tree
 * order or change it node by node.
 */
#include "TreeTestSupport.h"

#include <QStringList>

namespace {

// Shared by every fixture and cleared when each one is constructed.
QStringList g_warnings;

void CollectWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warning, critical and fatal messages are collected; debug and info messages are dropped.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
}

} // namespace

TreeTest::TreeTest()
{
    g_warnings.clear();
    // Installed before the testers are created, so complaints raised while they attach are caught
    // as well.
    qInstallMessageHandler(CollectWarning);
    m_tester =
        std::make_unique<QAbstractItemModelTester>(&tree, QAbstractItemModelTester::FailureReportingMode::Warning);
    m_otherTester =
        std::make_unique<QAbstractItemModelTester>(&other, QAbstractItemModelTester::FailureReportingMode::Warning);
}

TreeTest::~TreeTest()
{
    // The testers go first, while both trees still exist; the handler is removed only after that.
    m_tester.reset();
    m_otherTester.reset();
    qInstallMessageHandler(nullptr);
}

void TreeTest::TearDown()
{
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(QLatin1Char('\n')).toStdString();
}

std::string Outline(const ChannelTree &tree)
{
    std::string text;
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        // Two spaces per level of depth: a category at depth 2 gives a line such as "    3 News".
        text += std::string(size_t(node->depth()) * 2, ' ') + std::to_string(int(node->kind)) + ' '
            + node->data.Name.toStdString() + '\n';
    }
    return text;
}

TTreeImage Image(const ChannelTree &tree)
{
    TTreeImage image{Outline(tree), {}};
    for (const TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        TTuningData tuning = node->data.Tuning;
        // Only channel kinds have the audio-track bit cleared; every other node keeps its tuning
        // bytes unchanged.
        if (IsChannelKind(node->kind))
            tuning.Encrypted &= quint8(~kFlagAudioTrack);
        image.tuning.emplace_back(reinterpret_cast<const char *>(&tuning), kTuningDataSize);
    }
    return image;
}

TNode *AddNode(ChannelTree &tree, TNode *parent, TNodeKind kind, const char *name)
{
    auto node = std::make_unique<TNode>();
    node->kind = kind;
    node->data.Name = QString::fromUtf8(name);
    return tree.appendChild(parent, std::move(node));
}

void BuildTree(ChannelTree &tree, const std::string &outline)
{
    std::vector<TNode *> levels; // the last node added on each level
    size_t start = 0;
    while (start < outline.size()) {
        size_t end = outline.find('\n', start);
        if (end == std::string::npos)
            end = outline.size();
        const std::string line = outline.substr(start, end - start);
        start = end + 1;
        // A line of spaces only is skipped.
        const size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos)
            continue;
        // For "    3 A": indent 4 gives level 2, kind 3 and name "A", and its parent is the last
        // node kept at level 1.
        const size_t level = indent / 2;
        const auto kind = TNodeKind(line[indent] - '0');
        // The min keeps a line such as "0" with no name from reading past its end; its name is
        // empty.
        const std::string name = line.substr(std::min(line.size(), indent + 2));
        // Drops the nodes of the same or deeper levels, so the next line at one level less finds
        // its parent at the end.
        levels.resize(level);
        levels.push_back(AddNode(tree, level ? levels[level - 1] : nullptr, kind, name.c_str()));
    }
}

void SetStatesByName(ChannelTree &tree)
{
    for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        tree.setExpanded(node, !node->data.Name.endsWith(QLatin1String("(collapsed)")));
        tree.setVisible(node, !node->data.Name.endsWith(QLatin1String("(hidden)")));
    }
}

TNode *Find(const ChannelTree &tree, const char *name)
{
    for (TNode *node = tree.firstTopLevel(); node; node = node->nextInTreeOrder()) {
        // Names are compared as UTF-8, and the first match in tree order wins.
        if (node->data.Name == QString::fromUtf8(name))
            return node;
    }
    return nullptr;
}

TNode *NodeAt(const ChannelTree &tree, const std::vector<int> &rows)
{
    TNode *node = nullptr;
    for (int row : rows) {
        const int count = node ? node->childCount() : tree.topLevelCount();
        // A row beyond the count at any step gives null; an empty path also gives null.
        if (row >= count)
            return nullptr;
        node = node ? node->child(row) : tree.topLevel(row);
    }
    return node;
}
