#pragma once
// What one edit did to the lists, kept so that it can be taken back and done
// again. While a journal is attached to a list (ChannelTree::setJournal), the
// list's primitives write into it each step they take: a node leaving or
// joining a holder, a name, kind or data changed, a cut mark dropped. Nodes an
// edit deletes are kept here, not freed.
//
// A place is kept as the sibling a node follows, not as a row: sorting a list
// between an edit and its undo reorders rows but leaves every node in its
// holder, so the node still finds its place.
//
// Undo takes the steps back in reverse order and redo takes them again, each
// as one layout change of the lists involved; the selection and focus of
// each list become what they were before, or after, the edit.

#include "tree/ChannelNode.h"

#include <QString>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class ChannelTree;

class TEditJournal {
public:
    // The lists the edit may change (one or two), in the state before it.
    explicit TEditJournal(std::initializer_list<ChannelTree *> trees);
    ~TEditJournal();
    TEditJournal(const TEditJournal &) = delete;
    TEditJournal &operator=(const TEditJournal &) = delete;

    // Takes the selection and focus of each list as they are after the edit;
    // ends the recording.
    void finish();
    // Whether the edit changed anything but the selection or focus.
    bool isEmpty() const { return m_steps.empty(); }

    void undo();
    void redo();

    // Written by the lists' primitives. `after` is the sibling the node
    // follows in `holder`, null for the first place.
    void recordLeave(ChannelTree &tree, TNode *node, TNode *holder, TNode *after);
    void recordJoin(ChannelTree &tree, TNode *node, TNode *holder, TNode *after);
    void recordName(ChannelTree &tree, TNode *node, const QString &previous);
    void recordKind(ChannelTree &tree, TNode *node, TNodeKind previous);
    void recordDataSwap(ChannelTree &tree, TNode *node, TNode *other);
    void recordCutMarkDropped(ChannelTree &tree, TNode *node);
    // A node the edit took out of its list for good.
    void keep(std::unique_ptr<TNode> node);

private:
    // A history keeps many journals of single moves: each costs little.
    struct TStep {
        enum Kind : quint8 { Leave, Join, Name, NodeKind, DataSwap, CutMark };
        Kind kind;
        quint8 tree;  // index into m_trees
        qint32 value; // Name: index into m_names; NodeKind: the other kind
        TNode *node;
        TNode *holder; // DataSwap: the other node
        TNode *after;
    };
    enum TPhase { kBefore = 0, kAfter = 1 };
    void replay(bool back);
    void apply(TStep &step, bool back);
    void record(TStep::Kind kind, const ChannelTree &tree, qint32 value, TNode *node, TNode *holder, TNode *after);
    void leave(ChannelTree &tree, TNode *node);
    void join(ChannelTree &tree, TNode *node, TNode *holder, TNode *after);
    // Appends the focus and selection of each list to m_selections.
    void takeSelections(TPhase phase);
    void restoreSelection(TPhase phase, size_t tree);

    std::array<ChannelTree *, 2> m_trees{};
    size_t m_treeCount = 0;
    // Of each phase and list: the focused node, then the selected nodes, at
    // m_selectionRanges[phase * 2 + list] of m_selections.
    struct TRange {
        quint32 begin = 0;
        quint32 end = 0;
    };
    std::vector<TNode *> m_selections;
    std::array<TRange, 4> m_selectionRanges{};
    std::vector<TStep> m_steps;
    std::vector<QString> m_names;
    // Nodes out of every list: what the edit deleted, or after an undo what
    // it had made; a slot is empty once its node joined a list again. Where
    // each node is kept is indexed only when the first one joins again, so
    // an edit that deletes a million nodes keeps them at the cost of a copy.
    std::vector<std::unique_ptr<TNode>> m_kept;
    std::unique_ptr<std::unordered_map<const TNode *, size_t>> m_keptAt;
    std::vector<size_t> m_emptySlots; // taken first, so undo and redo again do not grow m_kept
    bool m_recording = true;
};
