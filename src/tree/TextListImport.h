#pragma once
// Reading the text channel files, INI and tab-separated, into a tree.

#include "tree/ChannelTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads an INI (".ini"), tab-separated (".csv") or either (".txt", by its
// first line) channel file into the tree, which the caller has emptied.
// True when the file had at least one line, whether or not a channel was
// read. Throws TFileError when the file exists but cannot be read.
bool ImportTextList(const QString &path, ChannelTree &tree);

// The INI channel text: sections Channel0, Channel1, ... up to the first one
// that is missing or has no frequency. True when the text had a line.
bool ImportIniText(const QByteArray &text, ChannelTree &tree);

// The tab-separated channel text: a line per record up to the first that is
// no channel. False when the text is no list (ReadTabSeparatedRecords).
bool ImportTabSeparatedText(QByteArrayView text, ChannelTree &tree);
