#pragma once
// The load a Qt programmer would write first: a QStandardItemModel with one
// item per node, in the tree's shape (root, Video and Audio branch, category,
// channel, audio track).

#include <QByteArrayView>
#include <QStandardItemModel>

// Replaces the model's items with those of a binary list file's records.
void ReadIntoStandardItemModel(QByteArrayView fileBytes, QStandardItemModel &model);
