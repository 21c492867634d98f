#pragma once
// The window's history of edits: every change of either list, one step each,
// taken back with Undo and done again with Redo. One history serves both
// lists, since one move changes both. Commands that replace a list clear it:
// the nodes its steps name are gone. It also knows whether the destination
// list holds changes that are not saved.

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
    // Forgets every step once `replaced` was replaced; the destination
    // list's changes stay unsaved unless it was the one replaced.
    void forget(const ChannelTree &replaced);

    // Whether the destination list holds changes that are not saved: from
    // its first change after it was replaced or saved, until the next of
    // these, unless Undo goes back to that state.
    bool isDestinationModified() const { return m_modifiedBeyondSteps || !m_stack.isClean(); }
    // The destination list as it stands was written.
    void destinationSaved();
    // The destination list was loaded from a copy of unsaved changes: it
    // holds them until it is saved or replaced.
    void destinationRestored();

    QUndoStack &stack() { return m_stack; }
    const QUndoStack &stack() const { return m_stack; }

private:
    // A command's name as a step's caption, without its accelerator mark.
    const QString &caption(const QString &name);

    ChannelTree &m_source;
    ChannelTree &m_destination;
    QUndoStack m_stack;
    bool m_modifiedBeyondSteps = false; // unsaved changes of steps since forgotten
    QString m_lastName;
    QString m_lastCaption;
};
