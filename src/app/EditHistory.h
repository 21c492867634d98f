#pragma once
// The window's history of edits: every change of either list, one step each,
// taken back with Undo and done again with Redo. One history serves both
// lists, since one move changes both. Commands that replace a list clear it:
// the nodes its steps name are gone.

#include "tree/ChannelTree.h"

#include <QString>
#include <QUndoStack>

#include <functional>

class TEditHistory {
public:
    TEditHistory(ChannelTree &source, ChannelTree &destination);

    // Runs an edit of the lists; what it changed becomes one step named
    // `name`. An edit run inside another becomes part of it.
    void record(const QString &name, const std::function<void()> &edit);
    // Forgets every step; the lists stay as they are.
    void clear();

    QUndoStack &stack() { return m_stack; }
    const QUndoStack &stack() const { return m_stack; }

private:
    // A command's name as a step's caption, without its accelerator mark.
    const QString &caption(const QString &name);

    ChannelTree &m_source;
    ChannelTree &m_destination;
    QUndoStack m_stack;
    QString m_lastName;
    QString m_lastCaption;
};
