#pragma once
// A large binary channel list made up for the benchmarks, the same bytes on
// every run. Records come root by root, each root's video categories before
// its radio ones and each category's channels together, as the editor saves.

#include <QByteArray>
#include <QString>

struct TListShape {
    int roots = 5;
    int categoriesPerRoot = 100;
    int channels = 100000;      // spread evenly over all categories
    int radioCategoryEvery = 5; // every fifth category of a root holds radio channels
    int audioTrackEvery = 10;   // every tenth channel has a further audio track
};

int GeneratedAudioTrackCount(const TListShape &shape = {});
// Channels and audio tracks: one record each.
int GeneratedRecordCount(const TListShape &shape = {});

// The whole file: header and records.
QByteArray GeneratedChannelList(const TListShape &shape = {});

// Writes the list into the folder and returns the file's path.
QString WriteGeneratedChannelList(const QString &folder, const TListShape &shape = {});
