#pragma once
// Loading a channel list file of any format into a tree, and saving the
// selected nodes of a tree. The format follows the file name's extension.

#include "tree/ChannelTree.h"

#include <QIODevice>
#include <QString>

#include <functional>

enum class TLoadOutcome {
    Loaded,
    Missing,     // no such file: the tree is left empty, nothing to show
    WrongHeader, // not a binary channel list: the caller shows "Wrong Channelfile"
    NotRead,     // a text file that yielded no list
};

// What the window does during a load, at the moment the load reaches it.
struct TLoadHooks {
    // Before a binary list is read: empty the search text, switch sorting off.
    std::function<void()> clearSearchAndSort;
};

// True when a file of this name goes to the text loader unless it starts with
// the binary header: its lower-cased extension, dot included, occurs in
// ".ini,.csv,.txt".
bool IsTextListFileName(const QString &fileName);

// Empties the tree, then reads the file into it: a file that starts with the
// binary header as a binary list, else by its name. Throws TFileError when
// the file exists but cannot be read.
TLoadOutcome LoadChannelList(const QString &fileName, ChannelTree &tree, const TLoadHooks &hooks = {});

// Reads a binary channel list from its first byte into a tree.
TLoadOutcome ReadBinaryChannelList(QIODevice &device, ChannelTree &tree);

enum class TSaveFormat { Binary, Ini, TabSeparated };

// The format a file of this name is written in, so that the loader reads it
// back: ".ini" and ".txt" INI text, ".csv" tab-separated text, in any letter
// case; everything else binary.
TSaveFormat SaveFormatForFileName(const QString &fileName);

struct TSaveSummary {
    enum Outcome { Written, NothingSelected, NoFileName } outcome = NothingSelected;
    int roots = 0;
    int categories = 0;
    int channels = 0;
    int audioTracks = 0;
};

// Writes the selected nodes of the tree in tree order, one record for each
// channel and audio track, replacing the file atomically. Writes nothing when
// no node is selected. Throws TFileError when the file cannot be written.
TSaveSummary SaveChannelList(const QString &fileName, const ChannelTree &tree);

// The bytes of a channel list file of the tree's selected nodes, handed to
// `output` piece by piece, or all at once.
void EncodeChannelList(TSaveFormat format, const ChannelTree &tree, TSaveSummary &summary,
                       const std::function<void(QByteArrayView)> &output);
QByteArray EncodeChannelList(TSaveFormat format, const ChannelTree &tree, TSaveSummary &summary);
