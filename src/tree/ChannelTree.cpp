/*
 * Implements the item model over a tree of TNode: structural edits, selection, cut marks,
 * duplicate marks and focus, each with the view signals it needs. All nodes hang below the
 * invisible root m_top, and the node, channel and selection counters, the selected and cut-marked
 * sets and the focus pointer must follow every structural change; forgetSubtree undoes a subtree's
 * part and takeInArrived restores it. Inside a layout change, nodes taken out leave null gaps,
 * recorded in m_holders, which endLayoutChange closes before it remaps persistent indexes; most
 * signals wait until then. Between beginUpdate and endUpdate, one model reset stands in for row
 * signals, and an attached journal records each edit before or after it is made.
 */
#include "tree/ChannelTree.h"

#include "channels/SystemLocale.h"
#include "tree/EditJournal.h"
#include "tree/NodeDisplay.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace {

// Rows from the top level down to the node: tree order is their order.
using TTreePath = QVarLengthArray<int, 8>;

// Collects rows upward through parent(), which stops below the invisible root, then reverses them:
// a node at row 2 under top-level row 0 gives [0, 2].
TTreePath TreePath(const TNode *node)
{
    TTreePath path;
    for (const TNode *n = node; n; n = n->parent())
        path.push_back(n->row());
    std::reverse(path.begin(), path.end());
    return path;
}

// Lexicographic order matches tree order because a prefix sorts first: [0] precedes [0, 2], and
// [0, 2] precedes [1].
bool Precedes(const TTreePath &a, const TTreePath &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

} // namespace

// A container starts from its first child, anything else skips its own subtree; after that only
// non-containers are stepped over, each with its subtree, so tracks below channels are never
// visited.
TNode *TNode::nextContainer() const
{
    for (TNode *node = IsContainerKind(kind) ? nextInTreeOrder() : nextAfterSubtree(); node;
         node = node->nextAfterSubtree()) {
        if (IsContainerKind(node->kind))
            return node;
    }
    return nullptr;
}

// parent() is null for a top-level node, so the count is 0 there and grows by one per level below.
int TNode::depth() const
{
    int depth = 0;
    for (const TNode *node = parent(); node; node = node->parent())
        ++depth;
    return depth;
}

// takeListFrom later replaces this charset with that of the tree it takes from.
ChannelTree::ChannelTree(QObject *parent) : QAbstractItemModel(parent), m_listCharset(ListCharset())
{}

ChannelTree::~ChannelTree() = default;

// Appends at the end of the holder, with a null parent meaning top level (indexOf(null) is the
// invalid root index). The node may bring a subtree, and the whole subtree is counted. Not allowed
// inside a layout change.
TNode *ChannelTree::appendChild(TNode *parent, std::unique_ptr<TNode> node)
{
    Q_ASSERT(m_layoutDepth == 0);
    clearDuplicateMarks();
    TNode *container = parentOrTop(parent);
    const int row = container->childCount();
    // Inside an update the closing reset covers the insert, so no row signals are sent.
    if (!isUpdating())
        beginInsertRows(indexOf(parent), row, row);
    node->m_parent = container;
    node->m_row = row;
    TNode *added = node.get();
    container->m_children.push_back(std::move(node));
    countNode(*added, 1);
    // Bounded by `added`, this walk covers only the arrived subtree below it.
    for (TNode *n = added->firstChild(); n; n = n->nextInTreeOrder(added))
        countNode(*n, 1);
    // Recorded after insertion, with the nearest non-gap sibling before the new row.
    if (m_journal)
        m_journal->recordJoin(*this, added, container, siblingBefore(container, row));
    if (!isUpdating())
        endInsertRows();
    return added;
}

// Inside a layout change the node's place becomes a gap, and the node is kept alive in the journal
// or m_leaving, because endLayoutChange still reads it through persistent indexes. Outside one,
// the row goes at once and later siblings are renumbered.
void ChannelTree::removeNode(TNode *node)
{
    if (m_layoutDepth > 0) {
        // Freed once the views' indexes have let go of it.
        forgetSubtree(node);
        std::unique_ptr<TNode> taken = release(node);
        if (m_journal)
            m_journal->keep(std::move(taken));
        else
            m_leaving.push_back(std::move(taken));
        return;
    }
    clearDuplicateMarks();
    TNode *container = node->m_parent;
    const int row = node->m_row;
    // Recorded while the node's row and the sibling before it are still valid.
    if (m_journal)
        m_journal->recordLeave(*this, node, container, siblingBefore(container, row));
    if (!isUpdating())
        beginRemoveRows(indexOf(node->parent()), row, row);
    // Drops the subtree's selection, cut marks, focus and counts; the nodes' flags stay on them,
    // so takeInArrived can restore them if the subtree returns.
    forgetSubtree(node);
    std::unique_ptr<TNode> removed = std::move(container->m_children[static_cast<size_t>(row)]);
    container->m_children.erase(container->m_children.begin() + row);
    // Each child's m_row must equal its index, so every sibling after the removed one moves up by
    // one.
    for (size_t i = static_cast<size_t>(row); i < container->m_children.size(); ++i)
        container->m_children[i]->m_row = static_cast<int>(i);
    if (!isUpdating())
        endRemoveRows();
    // `removed` frees the subtree here, after the views have let go of it,
    // unless an edit keeps it.
    removed->m_parent = nullptr;
    if (m_journal)
        m_journal->keep(std::move(removed));
}

// Empties the tree and all bookkeeping, leaving the selection in exact-set mode; cutMarksChanged
// is sent only when marks existed.
void ChannelTree::clear()
{
    Q_ASSERT(m_layoutDepth == 0);
    clearDuplicateMarks();
    if (!isUpdating())
        beginResetModel();
    m_top.m_children.clear();
    m_nodeCount = 0;
    m_channelCount = 0;
    m_selected.clear();
    m_selectedCount = 0;
    m_selectedInSet = true;
    const bool marked = !m_cutMarked.empty();
    m_cutMarked.clear();
    m_focused = nullptr;
    if (!isUpdating())
        endResetModel();
    if (marked)
        Q_EMIT cutMarksChanged();
}

// Moves other's nodes, counters, selection, cut marks, focus and charset into this tree and leaves
// other empty, with a fresh exact-set selection. Both trees reset around the move, and this tree's
// former nodes are freed only when `previous` goes out of scope, after both resets have ended.
void ChannelTree::takeListFrom(ChannelTree &other)
{
    Q_ASSERT(&other != this && m_layoutDepth == 0 && other.m_layoutDepth == 0);
    clearDuplicateMarks();
    other.clearDuplicateMarks();
    const bool tell = !isUpdating();
    const bool tellOther = !other.isUpdating();
    const bool marksWent = !m_cutMarked.empty();
    const bool marksCame = !other.m_cutMarked.empty();
    if (tell)
        beginResetModel();
    if (tellOther)
        other.beginResetModel();
    // Freed at the end, once the views have let go of them.
    std::vector<std::unique_ptr<TNode>> previous = std::move(m_top.m_children);
    m_top.m_children = std::move(other.m_top.m_children);
    other.m_top.m_children.clear();
    // Top-level nodes still point at other's invisible root; deeper nodes keep their parents.
    for (const auto &child : m_top.m_children)
        child->m_parent = &m_top;
    m_nodeCount = std::exchange(other.m_nodeCount, 0);
    m_channelCount = std::exchange(other.m_channelCount, 0);
    m_selected = std::exchange(other.m_selected, {});
    m_selectedCount = std::exchange(other.m_selectedCount, 0);
    m_selectedInSet = std::exchange(other.m_selectedInSet, true);
    m_cutMarked = std::exchange(other.m_cutMarked, {});
    m_focused = std::exchange(other.m_focused, nullptr);
    m_listCharset = other.m_listCharset;
    // A reset has the views read it all.
    if (tellOther) {
        other.endResetModel();
        other.m_selectionResetPending = false;
    }
    if (tell) {
        endResetModel();
        m_selectionResetPending = false;
    }
    // This tree's marks changed if it had or received any; other's changed only if it gave some
    // away.
    if (marksWent || marksCame)
        Q_EMIT cutMarksChanged();
    if (marksCame)
        Q_EMIT other.cutMarksChanged();
}

// Undoes, for every node of the subtree, what the tree counts and indexes about it, before it
// leaves the tree.
void ChannelTree::forgetSubtree(TNode *node)
{
    bool marked = false;
    forEachInSubtree(*node, [&](TNode &n) {
        if (n.isSelected())
            removeSelected(&n);
        if (n.isCutMarked()) {
            m_cutMarked.erase(&n);
            marked = true;
        }
        if (&n == m_focused) {
            m_focused = nullptr;
            if (m_layoutDepth > 0)
                m_focusChangedInLayout = true; // the views hear of it at the end
        }
        countNode(n, -1);
    });
    if (marked)
        tellCutMarksChanged();
}

// Inside a layout change the signal waits for endLayoutChange.
void ChannelTree::tellCutMarksChanged()
{
    if (m_layoutDepth > 0)
        m_cutMarksChangedInLayout = true;
    else
        Q_EMIT cutMarksChanged();
}

// Nested updates share one reset; only the outermost call begins it.
void ChannelTree::beginUpdate()
{
    if (m_updateDepth++ == 0)
        beginResetModel();
}

// Only the outermost end ends the reset, and it clears any pending selection reset.
void ChannelTree::endUpdate()
{
    Q_ASSERT(m_updateDepth > 0);
    if (--m_updateDepth == 0) {
        endResetModel();
        m_selectionResetPending = false; // a reset has the views read it all
    }
}

// Deselecting may bring the selection back under the exact-set threshold, so the set is rebuilt.
// Inside a batch or an update only the bulk flag is set; otherwise each change is signalled per
// node.
void ChannelTree::setSelected(TNode *node, bool selected)
{
    if (node->isSelected() == selected)
        return;
    node->setState(TNode::kSelected, selected);
    if (selected) {
        addSelected(node);
    } else {
        removeSelected(node);
        indexSelectionIfFew();
    }
    if (m_selectionChangeDepth > 0 || isUpdating())
        m_selectionResetPending = true;
    else
        Q_EMIT nodeSelectionChanged(node, selected);
}

// The walk reaches every node, audio tracks included.
void ChannelTree::selectAll()
{
    TSelectionChange change(*this);
    for (TNode *node = firstTopLevel(); node; node = node->nextInTreeOrder())
        setSelected(node, true);
}

// An exact set names every selected node; without it, only a full walk finds the flags to clear.
void ChannelTree::clearSelection()
{
    if (m_selectedInSet) {
        for (TNode *node : m_selected)
            node->setState(TNode::kSelected, false);
    } else {
        forEachInSubtree(m_top, [](TNode &node) { node.setState(TNode::kSelected, false); });
    }
    m_selected.clear();
    m_selectedCount = 0;
    m_selectedInSet = true;
    selectionChangedInBulk();
}

namespace {

// Past this many selected nodes, and an eighth of the list, the set is
// dropped; at half as many, or a sixteenth of the list, it is built again.
constexpr int kManySelected = 4096;

} // namespace

// The counter is always kept; the set is dropped past the threshold. With 40000 nodes, the 5001st
// selection gives 5001 * 8 = 40008 > 40000, so from then on only the flags record the selection.
void ChannelTree::addSelected(TNode *node)
{
    ++m_selectedCount;
    if (!m_selectedInSet)
        return;
    if (m_selectedCount > kManySelected && size_t(m_selectedCount) * 8 > size_t(m_nodeCount)) {
        m_selected.clear();
        m_selectedInSet = false;
        return;
    }
    m_selected.insert(node);
}

// Without an exact set the flag alone marks the node, and only the counter changes.
void ChannelTree::removeSelected(TNode *node)
{
    --m_selectedCount;
    if (m_selectedInSet)
        m_selected.erase(node);
}

// Rebuilds the set once the count is at most 2048 or at most a sixteenth of the nodes. With 40000
// nodes and 2500 selected, 2500 * 16 = 40000 is not more than 40000, so it rebuilds. The walk
// stops once the set holds m_selectedCount nodes.
void ChannelTree::indexSelectionIfFew()
{
    if (m_selectedInSet || m_layoutDepth > 0) // a layout change may leave gaps
        return;
    if (m_selectedCount > kManySelected / 2 && size_t(m_selectedCount) * 16 > size_t(m_nodeCount))
        return;
    m_selected.clear();
    for (TNode *node = firstTopLevel(); node && int(m_selected.size()) < m_selectedCount;
         node = node->nextInTreeOrder()) {
        if (node->isSelected())
            m_selected.insert(node);
    }
    m_selectedInSet = true;
}

// Batches nest; signals wait for the outermost end.
void ChannelTree::beginSelectionChange()
{
    ++m_selectionChangeDepth;
}

// The outermost end rebuilds the set if it is small enough and sends one bulk reset if any change
// was held back.
void ChannelTree::endSelectionChange()
{
    Q_ASSERT(m_selectionChangeDepth > 0);
    if (--m_selectionChangeDepth > 0)
        return;
    indexSelectionIfFew();
    if (m_selectionResetPending)
        selectionChangedInBulk();
}

// Sends selectionReset, or defers it by setting the pending flag.
void ChannelTree::selectionChangedInBulk()
{
    // Inside a batch or a layout change the views hear of it at the end.
    if (m_selectionChangeDepth > 0 || isUpdating()) {
        m_selectionResetPending = true;
        return;
    }
    m_selectionResetPending = false;
    Q_EMIT selectionReset();
}

// Reserves for the counted selection, which forEachSelected then fills.
std::vector<TNode *> ChannelTree::selectedNodes() const
{
    std::vector<TNode *> nodes;
    nodes.reserve(static_cast<size_t>(m_selectedCount));
    forEachSelected([&nodes](TNode *node) { nodes.push_back(node); });
    return nodes;
}

TNode *ChannelTree::firstSelected() const
{
    return firstInTreeOrder(m_selected, m_selectedInSet, m_selectedCount, TNode::kSelected);
}

// Cut marks are always held in their set, so their set is always exact.
TNode *ChannelTree::firstCutMarked() const
{
    return firstInTreeOrder(m_cutMarked, true, int(m_cutMarked.size()), TNode::kCutMark);
}

std::vector<TNode *> ChannelTree::cutMarkedNodes() const
{
    return inTreeOrder(m_cutMarked, true, int(m_cutMarked.size()), TNode::kCutMark);
}

// When the set is not exact, or holds at least an eighth of the nodes, a walk in tree order
// checking the flag is used. With 1000 nodes and 125 marked, 125 * 8 >= 1000 chooses the walk.
// Otherwise each node's path is computed and the least one wins.
template <typename Set>
TNode *ChannelTree::firstInTreeOrder(const Set &nodes, bool inSet, int count, quint8 state) const
{
    if (count == 0)
        return nullptr;
    if (!inSet || size_t(count) * 8 >= static_cast<size_t>(m_nodeCount)) {
        // A set this large mostly begins near the top: walk to it.
        for (TNode *node = firstTopLevel(); node; node = node->nextInTreeOrder()) {
            if (node->m_states & state)
                return node;
        }
    }
    TNode *first = nullptr;
    TTreePath firstPath;
    for (TNode *node : nodes) {
        TTreePath path = TreePath(node);
        if (!first || Precedes(path, firstPath)) {
            first = node;
            firstPath = std::move(path);
        }
    }
    return first;
}

// Computes each path once, then sorts the pairs by path, so each comparison reads stored rows
// rather than climbing the tree.
std::vector<TNode *> ChannelTree::sortedInTreeOrder(const std::unordered_set<TNode *> &nodes)
{
    std::vector<std::pair<TTreePath, TNode *>> keyed;
    keyed.reserve(nodes.size());
    for (TNode *node : nodes)
        keyed.emplace_back(TreePath(node), node);
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return Precedes(a.first, b.first); });
    std::vector<TNode *> ordered;
    ordered.reserve(keyed.size());
    for (auto &entry : keyed)
        ordered.push_back(entry.second);
    return ordered;
}

// The icon role depends on which node has focus, so both the old and the new node are refreshed.
void ChannelTree::setFocusedNode(TNode *node)
{
    if (node == m_focused)
        return;
    TNode *previous = m_focused;
    m_focused = node;
    notifyIconChanged(previous);
    notifyIconChanged(node);
    if (m_layoutDepth > 0)
        m_focusChangedInLayout = true;
    else
        Q_EMIT focusedNodeChanged(node);
}

// Null is allowed, so a focus change from or to nothing refreshes one node only.
void ChannelTree::notifyIconChanged(const TNode *node)
{
    if (!node || isUpdating())
        return;
    const QModelIndex index = indexOf(node);
    Q_EMIT dataChanged(index, index, {Qt::DecorationRole, IconIndexRole});
}

// Null and the invisible root both map to the invalid index, the model's root; any other index
// carries its node as the internal pointer.
QModelIndex ChannelTree::indexOf(const TNode *node) const
{
    return node && !node->isInvisibleRoot() ? createIndex(node->row(), 0, const_cast<TNode *>(node)) : QModelIndex();
}

TNode *ChannelTree::nodeAt(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<TNode *>(index.internalPointer()) : nullptr;
}

// Only column 0 exists; an invalid parent means the top level.
QModelIndex ChannelTree::index(int row, int column, const QModelIndex &parent) const
{
    const TNode *container = parent.isValid() ? nodeAt(parent) : &m_top;
    if (column != 0 || row < 0 || row >= container->childCount())
        return QModelIndex();
    return createIndex(row, 0, container->child(row));
}

// A top-level node's parent() is null, which gives the invalid root index.
QModelIndex ChannelTree::parent(const QModelIndex &child) const
{
    const TNode *node = nodeAt(child);
    return node ? indexOf(node->parent()) : QModelIndex();
}

// Following Qt's convention, only column 0 has children.
int ChannelTree::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const TNode *container = parent.isValid() ? nodeAt(parent) : &m_top;
    return container->childCount();
}

int ChannelTree::columnCount(const QModelIndex &) const
{
    return 1;
}

// Roles other than text, icon and tooltip are answered only for duplicate-marked nodes, from
// m_duplicateLook.
QVariant ChannelTree::data(const QModelIndex &index, int role) const
{
    const TNode *node = nodeAt(index);
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return treeSourceGetText(*node);
    case IconIndexRole: return treeSourceGetImageIndex(*node, node == m_focused);
    case Qt::ToolTipRole: return NodeToolTip(*node);
    default: return node->isDuplicateMarked() ? m_duplicateLook.value(role) : QVariant();
    }
}

// Every node accepts drops; branches can be neither dragged nor renamed; audio tracks never have
// children.
Qt::ItemFlags ChannelTree::flags(const QModelIndex &index) const
{
    const TNode *node = nodeAt(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    if (!IsBranchKind(node->kind)) {
        flags |= Qt::ItemIsDragEnabled;
        if (m_renamable)
            flags |= Qt::ItemIsEditable;
    }
    if (node->kind == nkAudioTrack)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

// Empty text is accepted without renaming, so the edit ends and the name stays.
bool ChannelTree::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TNode *node = nodeAt(index);
    if (!node || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    if (!text.isEmpty())
        setName(node, text);
    return true;
}

// A single node takes the plain row removal; several share one layout change, so gaps are closed
// and siblings renumbered once.
void ChannelTree::removeNodes(const std::vector<TNode *> &nodes)
{
    if (nodes.size() == 1) {
        removeNode(nodes.front());
        return;
    }
    beginLayoutChange();
    for (TNode *node : nodes)
        removeNode(node);
    endLayoutChange();
}

// Climbs m_parent to the top: only this tree's invisible root counts, so a taken-out subtree or
// null gives false.
bool ChannelTree::holds(const TNode *node) const
{
    while (node && node->m_parent)
        node = node->m_parent;
    return node == &m_top;
}

// Takes the node out at once and renumbers later siblings, touching no bookkeeping; moveNode uses
// it only when no gaps exist.
std::unique_ptr<TNode> ChannelTree::detach(TNode *node)
{
    TNode *holder = node->m_parent;
    const auto row = static_cast<size_t>(node->m_row);
    std::unique_ptr<TNode> taken = std::move(holder->m_children[row]);
    holder->m_children.erase(holder->m_children.begin() + static_cast<std::ptrdiff_t>(row));
    for (size_t i = row; i < holder->m_children.size(); ++i)
        holder->m_children[i]->m_row = static_cast<int>(i);
    taken->m_parent = nullptr;
    return taken;
}

// The holder goes into m_holders for closeGaps. m_lastGap keeps the sibling before this gap, so
// that releasing rows 5, 6 and 7 in turn finds row 4 for each without scanning back over gaps.
std::unique_ptr<TNode> ChannelTree::release(TNode *node)
{
    // Its place stays empty until the layout change ends: taking many nodes
    // out of one long list of siblings renumbers them once, not each time.
    TNode *holder = node->m_parent;
    if (m_journal) {
        TNode *before = siblingBefore(holder, node->m_row);
        m_journal->recordLeave(*this, node, holder, before);
        m_lastGap = {holder, node->m_row, before};
    }
    std::unique_ptr<TNode> taken = std::move(holder->m_children[static_cast<size_t>(node->m_row)]);
    taken->m_parent = nullptr;
    m_holders.insert(holder);
    return taken;
}

// When the previous row is the last gap, its cached sibling is the answer; otherwise the scan goes
// back past null gaps.
TNode *ChannelTree::siblingBefore(const TNode *holder, int row) const
{
    if (m_lastGap.holder == holder && m_lastGap.row == row - 1)
        return m_lastGap.before;
    for (int i = row - 1; i >= 0; --i) {
        if (TNode *sibling = holder->m_children[static_cast<size_t>(i)].get())
            return sibling;
    }
    return nullptr;
}

// Removes the null gaps left by release and renumbers each affected holder's children.
void ChannelTree::closeGaps()
{
    m_lastGap = {};
    for (TNode *holder : m_holders) {
        std::erase(holder->m_children, nullptr);
        for (size_t i = 0; i < holder->m_children.size(); ++i)
            holder->m_children[i]->m_row = static_cast<int>(i);
    }
    m_holders.clear();
}

// The row counts gaps as places; later non-gap children are renumbered from it.
TNode *ChannelTree::attach(TNode *holder, int row, std::unique_ptr<TNode> node)
{
    m_lastGap = {}; // the rows after it move on
    TNode *attached = node.get();
    node->m_parent = holder;
    holder->m_children.insert(holder->m_children.begin() + row, std::move(node));
    for (size_t i = static_cast<size_t>(row); i < holder->m_children.size(); ++i) {
        if (TNode *next = holder->m_children[i].get()) // gaps stay until the layout change ends
            next->m_row = static_cast<int>(i);
    }
    return attached;
}

// The target row is given as before removal, as beginMoveRows expects, so moving to the node's own
// row or the next is a no-op. In the same holder, moving row 2 to row 5 passes 5 to the views and
// attaches at 4 once the node's place has closed.
void ChannelTree::moveNode(TNode *node, TNode *holder, int row)
{
    Q_ASSERT(m_holders.empty() && holds(node) && holds(holder));
    const bool sameHolder = node->m_parent == holder;
    if (sameHolder && (row == node->m_row || row == node->m_row + 1))
        return; // already there
    clearDuplicateMarks();
    const bool tell = !isUpdating();
    if (tell)
        beginMoveRows(indexOf(node->parent()), node->m_row, node->m_row, indexOf(holder), row);
    if (sameHolder && row > node->m_row)
        --row; // the node's own place closes first
    if (m_journal)
        m_journal->recordLeave(*this, node, node->m_parent, siblingBefore(node->m_parent, node->m_row));
    attach(holder, row, detach(node));
    if (m_journal)
        m_journal->recordJoin(*this, node, holder, siblingBefore(holder, row));
    if (tell)
        endMoveRows();
}

// Only inside a layout change: the node's bookkeeping goes and its place becomes a gap; the caller
// owns the returned subtree.
std::unique_ptr<TNode> ChannelTree::takeNode(TNode *node)
{
    Q_ASSERT(m_layoutDepth > 0 && holds(node));
    forgetSubtree(node);
    return release(node);
}

// Only inside a layout change: attaches the subtree, records the join and takes its nodes back
// into the tree's counts and selection.
TNode *ChannelTree::insertNode(TNode *holder, int row, std::unique_ptr<TNode> node)
{
    Q_ASSERT(m_layoutDepth > 0 && holds(holder));
    TNode *inserted = attach(holder, row, std::move(node));
    if (m_journal)
        m_journal->recordJoin(*this, inserted, holder, siblingBefore(holder, row));
    // Marks stay with the list that was cut.
    takeInArrived(inserted, false);
    return inserted;
}

// `order` permutes each holder's children and must keep exactly the same nodes. The walk starts at
// the invisible root and goes down in tree order. It uses openLayoutChange rather than
// beginLayoutChange, so duplicate marks survive and are then relisted in the new order, bounded by
// their old count.
void ChannelTree::reorderChildren(const std::function<void(std::vector<TNode *> &)> &order)
{
    Q_ASSERT(m_holders.empty());
    TTreeScope<&ChannelTree::openLayoutChange, &ChannelTree::endLayoutChange> change(*this);
    std::vector<TNode *> children;
    std::vector<std::unique_ptr<TNode>> reordered;
    // Each node is reordered before the walk enters it, so the walk meets
    // every node once.
    for (TNode *holder = &m_top; holder; holder = holder->nextInTreeOrder()) {
        if (holder->m_children.size() < 2)
            continue;
        children.clear();
        for (const auto &child : holder->m_children)
            children.push_back(child.get());
        order(children);
        Q_ASSERT(children.size() == holder->m_children.size());
        // The rows are still the old ones: they say where each child is now.
        reordered.clear();
        reordered.reserve(children.size()); // nothing throws while the children are moved
        for (TNode *child : children)
            reordered.push_back(std::move(holder->m_children[static_cast<size_t>(child->m_row)]));
        holder->m_children.swap(reordered);
        for (size_t i = 0; i < holder->m_children.size(); ++i)
            holder->m_children[i]->m_row = static_cast<int>(i);
    }
    // The marks stay, in the new tree order.
    if (!m_duplicateMarked.empty()) {
        const size_t count = m_duplicateMarked.size();
        m_duplicateMarked.clear();
        for (TNode *node = firstTopLevel(); node && m_duplicateMarked.size() < count; node = node->nextInTreeOrder()) {
            if (node->isDuplicateMarked())
                m_duplicateMarked.push_back(node);
        }
    }
}

// Every layout change opened this way drops duplicate marks first.
void ChannelTree::beginLayoutChange()
{
    clearDuplicateMarks();
    openLayoutChange();
}

// Not allowed inside an update; layout changes nest, and only the outermost opening signals the
// views.
void ChannelTree::openLayoutChange()
{
    Q_ASSERT(m_updateDepth == 0);
    if (m_layoutDepth++ > 0)
        return;
    // The views let go of their selection here and hear it anew at the end.
    m_selectionResetPending = true;
    Q_EMIT layoutAboutToBeChanged();
}

// The order matters: gaps close first so rows are final; the selection set can then be rebuilt;
// persistent indexes are remapped, with nodes no longer held getting invalid ones; and m_leaving
// is freed only after that, because holds() still reads those nodes. Deferred expansions,
// cut-mark, focus and selection signals follow.
void ChannelTree::endLayoutChange()
{
    Q_ASSERT(m_layoutDepth > 0);
    if (--m_layoutDepth > 0)
        return;
    closeGaps();
    indexSelectionIfFew();
    // Every index the views hold follows its node; a node that has gone
    // takes its index with it.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before) {
        const TNode *node = nodeAt(index);
        after.push_back(holds(node) ? indexOf(node) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
    m_leaving.clear();

    std::vector<TNode *> expanded;
    expanded.swap(m_expandedInLayout);
    for (TNode *node : expanded) {
        if (holds(node))
            Q_EMIT nodeExpanded(node);
    }
    if (std::exchange(m_cutMarksChangedInLayout, false))
        Q_EMIT cutMarksChanged();
    if (std::exchange(m_focusChangedInLayout, false))
        Q_EMIT focusedNodeChanged(m_focused);
    if (m_selectionResetPending && m_selectionChangeDepth == 0)
        selectionChangedInBulk();
}

// Inside an update the closing reset covers the change.
void ChannelTree::notifyDataChanged(const TNode *node)
{
    if (isUpdating())
        return;
    const QModelIndex index = indexOf(node);
    Q_EMIT dataChanged(index, index);
}

// The old name is recorded before it is overwritten.
void ChannelTree::setName(TNode *node, const QString &name)
{
    clearDuplicateMarks();
    if (m_journal)
        m_journal->recordName(*this, node, node->data.Name);
    node->data.Name = name;
    notifyDataChanged(node);
}

// The old kind is recorded; replayKind keeps the counts right.
void ChannelTree::setKind(TNode *node, TNodeKind kind)
{
    clearDuplicateMarks();
    if (m_journal)
        m_journal->recordKind(*this, node, node->kind);
    replayKind(node, kind);
    notifyDataChanged(node);
}

// Swaps the data of nodes that may lie in two trees; only this tree's journal records it, while
// both trees lose duplicate marks and signal.
void ChannelTree::swapData(TNode *node, ChannelTree &otherTree, TNode *other)
{
    clearDuplicateMarks();
    otherTree.clearDuplicateMarks();
    if (m_journal)
        m_journal->recordDataSwap(*this, node, other);
    std::swap(node->data, other->data);
    notifyDataChanged(node);
    otherTree.notifyDataChanged(other);
}

// Sets every node's expanded flag from the callback and sends one expansionReset instead of a
// signal per node.
void ChannelTree::setExpansion(const std::function<bool(const TNode &)> &expanded)
{
    for (TNode *node = firstTopLevel(); node; node = node->nextInTreeOrder())
        node->setState(TNode::kExpanded, expanded(*node));
    if (!isUpdating())
        Q_EMIT expansionReset();
}

// Inside a layout change the node is signalled at the end, if still held; inside an update it is
// not signalled at all.
void ChannelTree::expandNode(TNode *node)
{
    node->setState(TNode::kExpanded, true);
    if (m_layoutDepth > 0)
        m_expandedInLayout.push_back(node); // the views can show it once the layout stands
    else if (m_updateDepth == 0)
        Q_EMIT nodeExpanded(node);
}

// Replaces the whole cut set with `nodes`; a node listed twice is marked once.
void ChannelTree::markCut(const std::vector<TNode *> &nodes)
{
    for (TNode *node : m_cutMarked)
        node->setState(TNode::kCutMark, false);
    m_cutMarked.clear();
    for (TNode *node : nodes) {
        node->setState(TNode::kCutMark, true);
        m_cutMarked.insert(node);
    }
    tellCutMarksChanged(); // once, however many nodes
}

// Skips the signal when nothing is marked.
void ChannelTree::clearCutMarks()
{
    if (!m_cutMarked.empty())
        markCut({});
}

// The vector's order sets how notifyNodesChanged groups the signals.
void ChannelTree::markDuplicates(std::vector<TNode *> nodes)
{
    clearDuplicateMarks();
    for (TNode *node : nodes)
        node->setState(TNode::kDuplicate, true);
    m_duplicateMarked = std::move(nodes);
    notifyNodesChanged(m_duplicateMarked);
}

void ChannelTree::clearDuplicateMarks()
{
    if (m_duplicateMarked.empty())
        return;
    for (TNode *node : m_duplicateMarked)
        node->setState(TNode::kDuplicate, false);
    const std::vector<TNode *> unmarked = std::exchange(m_duplicateMarked, {});
    notifyNodesChanged(unmarked);
}

// Runs of consecutive entries with the same holder become one dataChanged over their least to
// greatest row, unmarked rows between included: siblings at rows 3, 7 and 5 give one signal over
// rows 3 to 7.
void ChannelTree::notifyNodesChanged(const std::vector<TNode *> &nodes)
{
    if (isUpdating())
        return; // the views read everything anew at the end
    for (size_t first = 0; first < nodes.size();) {
        const TNode *holder = nodes[first]->m_parent;
        int top = nodes[first]->m_row;
        int bottom = top;
        size_t next = first + 1;
        for (; next < nodes.size() && nodes[next]->m_parent == holder; ++next) {
            top = std::min(top, nodes[next]->m_row);
            bottom = std::max(bottom, nodes[next]->m_row);
        }
        Q_EMIT dataChanged(indexOf(holder->child(top)), indexOf(holder->child(bottom)));
        first = next;
    }
}

// Journal replay: puts the node right after `after`, or at row 0 when it is null, keeping its cut
// marks.
void ChannelTree::replayPut(TNode *holder, TNode *after, std::unique_ptr<TNode> node)
{
    Q_ASSERT(m_layoutDepth > 0 && (!after || after->m_parent == holder));
    takeInArrived(attach(holder, after ? after->m_row + 1 : 0, std::move(node)), true);
}

// Counts the arrived subtree again and re-registers the flags forgetSubtree left: cut marks are
// kept or dropped as asked, selected nodes rejoin the selection with a bulk reset pending, and
// hidden nodes are shown.
void ChannelTree::takeInArrived(TNode *arrived, bool keepCutMarks)
{
    bool marked = false;
    forEachInSubtree(*arrived, [&](TNode &n) {
        countNode(n, 1);
        if (n.isCutMarked() && keepCutMarks) {
            m_cutMarked.insert(&n);
            marked = true;
        } else if (n.isCutMarked()) {
            if (m_journal)
                m_journal->recordCutMarkDropped(*this, &n);
            n.setState(TNode::kCutMark, false);
        }
        n.setState(TNode::kHidden, false); // what a search hid shows until a search runs again
        if (n.isSelected()) {
            addSelected(&n);
            m_selectionResetPending = true;
        }
    });
    if (marked)
        tellCutMarksChanged();
}

// The node is uncounted under its old kind and counted again under the new one.
void ChannelTree::replayKind(TNode *node, TNodeKind kind)
{
    countNode(*node, -1);
    node->kind = kind;
    countNode(*node, 1);
}

// The flag and the cut set change together, and the signal waits while a layout change is open.
void ChannelTree::replayCutMark(TNode *node, bool marked)
{
    node->setState(TNode::kCutMark, marked);
    if (marked)
        m_cutMarked.insert(node);
    else
        m_cutMarked.erase(node);
    tellCutMarksChanged();
}
