/*
 * Writes the cut nodes with QDataStream under a format of its own as a count followed by each
 * subtree, puts the cut mark under a second format and the names as text. HoldsCut looks only at
 * the mark.
 */
#include "app/NodeClipboard.h"

#include "tree/NodePayload.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {

const QString kNodesFormat = QStringLiteral("application/x-quillane-nodes");
const QString kCutMarkFormat = QStringLiteral("application/x-quillane-cut");

// A node's payload, then its children's, each framed by its child count.
void SaveSubtree(const TNode &node, QDataStream &stream)
{
    treeDestSaveNode(node, stream);
    stream << qint32(node.childCount());
    for (int i = 0; i < node.childCount(); ++i)
        SaveSubtree(*node.child(i), stream);
}

} // namespace

QMimeData *CutClipboardData(const std::vector<TNode *> &nodes, const QByteArray &cutMark)
{
    QByteArray payload;
    QDataStream stream(&payload, QIODevice::WriteOnly);
    // The count comes first so that a reader knows how many subtrees follow; qint32 fixes its
    // width.
    stream << qint32(nodes.size());
    QStringList names;
    for (const TNode *node : nodes) {
        SaveSubtree(*node, stream);
        names << node->data.Name;
    }
    auto *data = new QMimeData;
    data->setData(kNodesFormat, payload);
    data->setData(kCutMarkFormat, cutMark);
    data->setText(names.join(QLatin1Char('\n')));
    return data;
}

bool HoldsCut(const QMimeData *clipboard, const QByteArray &cutMark)
{
    // A null clipboard counts as not holding the cut.
    return clipboard && clipboard->data(kCutMarkFormat) == cutMark;
}
