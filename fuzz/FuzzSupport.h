#pragma once
// What every list fuzz target checks after a load: the loaded tree saves in a
// format and loads back with the same channels and audio tracks.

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
bool LoadFormat(TSaveFormat format, const QByteArray &bytes, ChannelTree &tree);

// Aborts unless the tree, saved whole in the format, reloads to as many
// channels and audio tracks.
void CheckSaveAndReload(ChannelTree &tree, TSaveFormat format);
