#pragma once
// A copy of the destination list kept while it holds unsaved changes, so that
// a crash, a kill or a power cut loses nothing: written a few seconds after a
// change, removed once the list is saved or its changes are dropped, and
// offered at the next start when the editor that wrote it is gone.
//
// Several editors may run at once: each keeps its copy in a slot of its own,
// a numbered file in the recovery folder held by a lock file for as long as
// the editor runs. A copy whose slot nobody holds was left behind.

#include "tree/ChannelTree.h"
#include "tree/ListSnapshot.h"

#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A copy an editor left behind.
struct TLeftOverCopy {
    int slot = 0;
    QString copyPath;  // a binary channel list
    QString listName;  // the list's file name then, empty for an untitled list
    QDateTime written; // when the copy was written
};

class TRecoveryCopy : public QObject {
    Q_OBJECT
public:
    // The user's own folder for recovery copies.
    static QString DefaultFolder();

    // Copies of `list` go to `folder`; `listName` tells the list's file name
    // at the moment of a copy.
    TRecoveryCopy(const ChannelTree &list, QString folder, std::function<QString()> listName);
    // Waits until what was handed to the writer is written or removed.
    ~TRecoveryCopy() override;

    // The copies left behind by editors that ended without removing them,
    // by slot. Each is held for this editor until it answers for it with
    // one of the three calls below.
    std::vector<TLeftOverCopy> takeLeftOverCopies();
    // The copy was loaded into the list: its slot becomes this editor's, and
    // the copy stays until the list is saved or its changes are dropped.
    void restored(const TLeftOverCopy &copy);
    void discard(const TLeftOverCopy &copy);
    // Leaves the copy for a later start.
    void keepForLater(const TLeftOverCopy &copy);

    // The list changed: a copy under way is dropped, and while the list is
    // modified a new one follows after the delay. The delay is not restarted
    // by further changes, so copies follow each other at most once a delay.
    void listChanged();
    // Whether the list holds unsaved changes; when it no longer does, the
    // copy is removed.
    void setModified(bool modified);
    // The changes are dropped (the window closes without saving them): the
    // copy is removed.
    void dropChanges() { setModified(false); }

    // Whether a copy is being taken, a slice at a time.
    bool isCopying() const { return m_snapshot.has_value(); }

    void setDelay(std::chrono::milliseconds delay) { m_delay.setInterval(delay); }
    // Waits until the copies and removals handed to the writer are done.
    void waitForWriter() { m_writer.waitForDone(); }

Q_SIGNALS:
    // A copy could not be written; `message` names the file and the reason.
    void writeFailed(const QString &message);
    // A copy was written to the slot's file.
    void written();

private:
    QString slotPath(int slot, const char *suffix) const;
    std::unique_ptr<QLockFile> lockSlot(int slot) const;
    // This editor's slot, taken on its first copy.
    std::optional<int> ownSlot();
    void startCopy();
    void copySlice();
    void write(const QByteArray &bytes);
    void removeOwnCopy();
    void release(const TLeftOverCopy &copy);

    const ChannelTree &m_list;
    QString m_folder;
    std::function<QString()> m_listName;
    bool m_modified = false;
    QTimer m_delay;
    QTimer m_slices;
    std::optional<TListSnapshot> m_snapshot;
    int m_slot = -1;
    std::unique_ptr<QLockFile> m_slotLock;
    std::map<int, std::unique_ptr<QLockFile>> m_heldLeftOvers;
    QThreadPool m_writer; // one thread: copies and removals keep their order
};
