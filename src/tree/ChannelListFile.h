#pragma once
// Loading a channel list file of any format into a tree, and saving a tree
// or its selected nodes. The format follows the file name's extension.

#include "tree/ChannelTree.h"
#include "tree/WorkProgress.h"

#include <QIODevice>
#include <QString>

#include <exception>
#include <functional>

enum class TLoadOutcome {
    Loaded,
    Missing,     // no such file: the tree is left empty, nothing to show
    WrongHeader, // not a binary channel list: the caller shows "Wrong Channelfile"
    NotRead,     // a text file that yielded no list
};

// What the window does during a load, at the moment the load reaches it.
struct TLoadHooks {
    // When the file was read as a binary list, accepted or rejected: empty
    // the search text, switch sorting off. The tree is empty then; the nodes
    // read arrive after it.
    std::function<void()> clearSearchAndSort;
};

// True when a file of this name goes to the text loader unless it starts with
// the binary header: its lower-cased extension, dot included, occurs in
// ".ini,.csv,.txt".
bool IsTextListFileName(const QString &fileName);

// Reads the file, empties the tree and gives it the nodes read: a file that
// starts with the binary header is read as a binary list, any other by its
// name. Throws TFileError when the file exists but cannot be read; the tree
// then holds what was read before the error.
TLoadOutcome LoadChannelList(const QString &fileName, ChannelTree &tree, const TLoadHooks &hooks = {});

// LoadChannelList in two steps, so that the reading can run on a worker
// thread while the tree stays as it is, shown and untouched: read() reads the
// file into a list of the load's own, which no view shows; finish(), on the
// tree's thread, hands that list to the tree.
class TListLoad {
public:
    // A load for `tree`: names are read in its charset.
    TListLoad(QString fileName, const ChannelTree &tree);
    TListLoad(const TListLoad &) = delete;
    TListLoad &operator=(const TListLoad &) = delete;

    // Reads the file; an error waits for finish(). It touches nothing but the
    // load's own list and the node pool, which has no lock: meanwhile no
    // other thread may make or free nodes.
    void read(TWorkProgress *progress = nullptr);

    // After read(): empties the tree, runs the hook when the file was read as
    // a binary list, and hands the tree the nodes read, also those read
    // before an error (ChannelTree::takeListFrom). Returns how the load went
    // or throws what ended the read.
    TLoadOutcome finish(ChannelTree &tree, const TLoadHooks &hooks = {});

private:
    TLoadOutcome readFile(TWorkProgress *progress);

    QString m_fileName;
    ChannelTree m_list;
    TLoadOutcome m_outcome = TLoadOutcome::Missing;
    bool m_read = false;
    bool m_binary = false;
    std::exception_ptr m_error;
};

// Reads a binary channel list from its first byte into a tree. The progress
// counts the device's bytes.
TLoadOutcome ReadBinaryChannelList(QIODevice &device, ChannelTree &tree, TWorkProgress *progress = nullptr);

enum class TSaveFormat { Binary, Ini, TabSeparated };

// The format a file of this name is written in, so that the loader reads it
// back: ".ini" and ".txt" INI text, ".csv" tab-separated text, in any letter
// case; everything else binary.
TSaveFormat SaveFormatForFileName(const QString &fileName);

// The nodes a save writes: the selected ones, or the whole list whatever is
// selected.
enum class TSaveNodes { Selected, All };

// Visits, in tree order, the nodes a save of `nodes` walks: those it writes
// records of and the roots, branches and categories it passes over.
void ForEachNodeToSave(const ChannelTree &tree, TSaveNodes nodes, const std::function<void(const TNode *)> &visit);

struct TSaveSummary {
    // NothingSelected: no node to write, none selected or the list empty.
    enum Outcome { Written, NothingSelected, NoFileName } outcome = NothingSelected;
    int roots = 0;
    int categories = 0;
    int channels = 0;
    int audioTracks = 0;
};

// Writes the nodes in tree order, one record for each channel and audio
// track, replacing the file atomically. Writes nothing when there is no node
// to write. Throws TFileError when the file cannot be written. The progress
// counts the nodes.
TSaveSummary SaveChannelList(const QString &fileName, const ChannelTree &tree, TSaveNodes nodes = TSaveNodes::Selected,
                             TWorkProgress *progress = nullptr);

// The bytes of a channel list file of the tree's nodes, handed to `output`
// piece by piece, or all at once.
void EncodeChannelList(TSaveFormat format, const ChannelTree &tree, TSaveSummary &summary,
                       const std::function<void(QByteArrayView)> &output, TSaveNodes nodes = TSaveNodes::Selected,
                       TWorkProgress *progress = nullptr);
QByteArray EncodeChannelList(TSaveFormat format, const ChannelTree &tree, TSaveSummary &summary,
                             TSaveNodes nodes = TSaveNodes::Selected);
