#include "tree/ShownRows.h"

#include <algorithm>
#include <vector>

namespace {

// The rows from the top level down to the index.
std::vector<int> RowPath(QModelIndex index)
{
    std::vector<int> path;
    for (; index.isValid(); index = index.parent())
        path.push_back(index.row());
    std::reverse(path.begin(), path.end());
    return path;
}

class TLevelWalk {
public:
    TLevelWalk(const QAbstractItemModel &model, const QModelIndex &first, const QModelIndex &last, int level,
               const std::function<bool(const QModelIndex &)> &expanded)
        : m_model(model), m_from(RowPath(first)), m_to(RowPath(last)), m_level(level), m_expanded(expanded)
    {}

    // The children of `holder` lie at `depth`. `onFrom` and `onTo` tell
    // whether the holder lies above the first or the last row: then only
    // its children from (or up to) the one on that row's path count.
    void visit(const QModelIndex &holder, int depth, bool onFrom, bool onTo)
    {
        const int count = m_model.rowCount(holder);
        if (count == 0)
            return;
        const auto at = static_cast<size_t>(depth);
        // The child on the first row's path, and whether it is that row
        // (else it lies above it, so comes before it).
        const int fromRow = onFrom ? m_from[at] : 0;
        const bool fromIsChild = onFrom && at + 1 == m_from.size();
        const int toRow = onTo ? m_to[at] : count - 1;
        const bool toIsChild = onTo && at + 1 == m_to.size();
        if (depth == m_level) {
            const int top = onFrom && !fromIsChild ? fromRow + 1 : fromRow;
            if (top <= toRow)
                rows.select(m_model.index(top, 0, holder), m_model.index(toRow, 0, holder));
            return;
        }
        for (int row = fromRow; row <= toRow; ++row) {
            // The rows below the last one come after it.
            if (toIsChild && row == toRow)
                break;
            const QModelIndex child = m_model.index(row, 0, holder);
            if (!m_expanded(child))
                continue;
            visit(child, depth + 1, onFrom && !fromIsChild && row == fromRow, onTo && row == toRow);
        }
    }

    QItemSelection rows;

private:
    const QAbstractItemModel &m_model;
    const std::vector<int> m_from;
    const std::vector<int> m_to;
    const int m_level;
    const std::function<bool(const QModelIndex &)> &m_expanded;
};

} // namespace

QItemSelection ShownRowsOnLevel(const QAbstractItemModel &model, const QModelIndex &first, const QModelIndex &last,
                                int level, const std::function<bool(const QModelIndex &)> &expanded)
{
    TLevelWalk walk(model, first, last, level, expanded);
    walk.visit(QModelIndex(), 0, true, true);
    return walk.rows;
}
