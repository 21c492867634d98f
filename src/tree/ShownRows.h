#pragma once
// The rows a tree view shows between two of its rows, on one level: what
// selecting from one row to another takes when a selection keeps to one
// level, found without visiting every row between the two.

#include <QAbstractItemModel>
#include <QItemSelection>

#include <functional>

// The rows of depth `level` (0: the top level) that a view shows from `first`
// to `last` in its order, both included, as one range for each parent. A row
// is shown when every row above it is expanded, as `expanded` tells. `first`
// must not come after `last` in the view's order.
QItemSelection ShownRowsOnLevel(const QAbstractItemModel &model, const QModelIndex &first, const QModelIndex &last,
                                int level, const std::function<bool(const QModelIndex &)> &expanded);
