#pragma once
// The window with a small list on each side, and the gestures the tests of
// moving and editing make on it.

#include "WindowTestSupport.h"

#include "../support/Records.h"
#include "../tree/TreeTestSupport.h"
#include "app/ChannelTreeView.h"
#include "tree/EditRules.h"

#include <QCoreApplication>
#include <QDragEnterEvent>

#include <algorithm>

class ListsWindowTest : public MainWindowTest {
protected:
    // The window with a list opened on each side from these records.
    TfrmMain &Open(const std::vector<TChannelRecord> &source, const std::vector<TChannelRecord> &destination)
    {
        TfrmMain &window = Window();
        openAnswers = {files.write("source.dat", BinaryListBytes(source)),
                       files.write("dest.dat", BinaryListBytes(destination))};
        Trigger(window.acOpen);
        Trigger(window.acOpenDest);
        return window;
    }

    // The source holds Astra with the categories Kids (K1, K2, K3) and Radio
    // (R1); the destination Hotbird with the category Movies (M1).
    TfrmMain &Lists()
    {
        TfrmMain &window = Open({SatChannel("Astra", "Kids", "K1", 1), SatChannel("Astra", "Kids", "K2", 2),
                                 SatChannel("Astra", "Kids", "K3", 3), RadioChannel("Astra", "Radio", "R1", 4)},
                                {SatChannel("Hotbird", "Movies", "M1", 9)});
        ExpandTree(window.sourceTree());
        ExpandTree(window.destinationTree());
        QCoreApplication::processEvents();
        return window;
    }

    static void Select(ChannelTree &tree, std::initializer_list<const char *> names)
    {
        tree.clearSelection();
        for (const char *name : names)
            tree.setSelected(Find(tree, name), true);
        tree.setFocusedNode(Find(tree, *names.begin()));
    }

    // A point on the caption of a node's row in its view.
    static QPoint OnCaption(ChannelTreeView *view, TNode *node)
    {
        const QRect row = view->visualRect(view->tree()->indexOf(node));
        return QPoint(row.left() + 8, row.center().y());
    }

    // Drags the selection of `from` over `view` to `at`; true when the view
    // accepts the drop there. With `drop` it drops too.
    static bool Drag(ChannelTree &from, ChannelTreeView *view, QPoint at, bool drop = true)
    {
        TNodeDrag data(&from);
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        const bool accepted = enter.isAccepted() && move.isAccepted();
        if (accepted && drop) {
            QDropEvent dropEvent(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &dropEvent);
        }
        return accepted;
    }

    // The view shows exactly the tree's selection.
    static void ExpectViewMirrorsSelection(ChannelTreeView *view)
    {
        ChannelTree &tree = *view->tree();
        QModelIndexList shown = view->selectionModel()->selectedIndexes();
        std::vector<TNode *> nodes;
        for (const QModelIndex &index : shown)
            nodes.push_back(view->nodeAt(index));
        std::sort(nodes.begin(), nodes.end());
        std::vector<TNode *> selected = tree.selectedNodes();
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(nodes, selected);
    }

    static std::string Children(const TNode *node)
    {
        std::string names;
        for (int i = 0; i < node->childCount(); ++i)
            names += (i ? " " : "") + node->child(i)->data.Name.toStdString();
        return names;
    }
};
