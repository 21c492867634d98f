#pragma once
// What a node shows: its text and the index of its icon.

#include "tree/ChannelNode.h"

// The icons, in the order of the view's icon list.
enum TNodeIcon {
    niFilm = 0,
    niFilmKey = 1,
    niNote = 2,
    niSatellite = 3,
    niArrow = 4,
    niFolder = 5,
    niOpenFolder = 6,
    niNoteKey = 7,
};

QString treeSourceGetText(const TNode &node);
int treeSourceGetImageIndex(const TNode &node, bool focused);

// A channel's tuning as its tool tip shows it: the satellite position,
// frequency, polarity and symbol rate, the service and its PIDs, and whether
// it is encrypted; an audio track's PID and language. Empty for the nodes
// that hold others.
QString NodeToolTip(const TNode &node);
