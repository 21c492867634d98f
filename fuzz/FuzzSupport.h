#pragma once
// What every list fuzz target checks: a reader takes of the heap no more than
// a few times its input beside the nodes it makes, and the loaded tree saves
// in a format and loads back with the same channels and audio tracks.

#include "tree/ChannelListFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

inline QByteArray FuzzInput(const uint8_t *data, size_t size)
{
    // A real copy: readers may keep views into the bytes.
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Loads bytes of a format into an emptied tree; true when something was read.
// Aborts when the load took more of the heap than a reader may.
bool LoadFormat(TSaveFormat format, const QByteArray &bytes, ChannelTree &tree);

// Aborts when a reading of `inputSize` bytes that made `nodes` nodes took
// more of the heap since HeapMeter::Start() than HeapMeter::ReadingCeiling.
// Only builds with AddressSanitizer count the heap; others check nothing.
void CheckReadingHeap(qsizetype inputSize, qsizetype nodes);

// Aborts unless the tree, saved whole in the format, reloads to as many
// channels and audio tracks.
void CheckSaveAndReload(ChannelTree &tree, TSaveFormat format);
