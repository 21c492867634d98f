/*
 * Keeps a copy of a list model on disk while the model holds unsaved changes. Model signals drop
 * any snapshot under way and start a single-shot delay. When the delay fires, startCopy takes a
 * TListSnapshot, and copySlice advances it kNodesPerSlice nodes on each tick of a zero-interval
 * timer, so the event loop keeps running between slices. The finished bytes go to write(), which
 * claims a slot through a lock file and hands the writing to a one-thread pool. Left-over slots
 * found at start stay locked in m_heldLeftOvers until the caller restores, discards or keeps each
 * one.
 */
#include "app/RecoveryCopy.h"

#include "channels/AtomicFile.h"
#include "channels/FileError.h"
#include "channels/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

using namespace std::chrono_literals;

// Slots run from 0 to 63, both when looking for left-over copies and when claiming one. When all
// of them hold copies or locks, ownSlot finds none and write reports a failure.
constexpr int kSlots = 64;
// About a millisecond of copying between two turns of the event loop.
constexpr int kNodesPerSlice = 10000;
// Upper bound in bytes on a name file that is read back.
constexpr qint64 kLongestListName = qint64(64) * 1024;

} // namespace

QString TRecoveryCopy::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quillane/recovery");
}

TRecoveryCopy::TRecoveryCopy(const ChannelTree &list, QString folder, std::function<QString()> listName)
    : m_list(list), m_folder(std::move(folder)), m_listName(std::move(listName))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(3s);
    connect(&m_delay, &QTimer::timeout, this, &TRecoveryCopy::startCopy);
    // startCopy starts this timer with interval 0, so each timeout runs one slice on a later turn
    // of the event loop.
    connect(&m_slices, &QTimer::timeout, this, &TRecoveryCopy::copySlice);
    // One thread runs the tasks in the order they were queued, so a removal cannot overtake a
    // write queued before it.
    m_writer.setMaxThreadCount(1);
    // Whatever changes the list makes a copy under way worthless: it may
    // hold nodes that are gone.
    const auto changed = [this] { listChanged(); };
    connect(&list, &QAbstractItemModel::modelAboutToBeReset, this, changed);
    connect(&list, &QAbstractItemModel::layoutAboutToBeChanged, this, changed);
    connect(&list, &QAbstractItemModel::rowsAboutToBeInserted, this, changed);
    connect(&list, &QAbstractItemModel::rowsAboutToBeRemoved, this, changed);
    connect(&list, &QAbstractItemModel::rowsAboutToBeMoved, this, changed);
    // A changed name changes the copy; a focus drawn anew does not.
    connect(&list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // Empty roles means every role may have changed, so a copy is redone then as well.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                    listChanged();
            });
}

TRecoveryCopy::~TRecoveryCopy()
{
    // The queued tasks capture this object, and the write task posts back to it. Waiting here lets
    // them finish before the object goes.
    m_writer.waitForDone();
}

QString TRecoveryCopy::slotPath(int slot, const char *suffix) const
{
    return m_folder + QStringLiteral("/copy-%1.").arg(slot) + QLatin1String(suffix);
}

std::unique_ptr<QLockFile> TRecoveryCopy::lockSlot(int slot) const
{
    auto lock = std::make_unique<QLockFile>(slotPath(slot, "lock"));
    // Held for as long as the editor runs: stale only when its editor is gone.
    lock->setStaleLockTime(0);
    // tryLock returns at once. A slot held by another editor gives nullptr instead of waiting.
    return lock->tryLock() ? std::move(lock) : nullptr;
}

std::vector<TLeftOverCopy> TRecoveryCopy::takeLeftOverCopies()
{
    std::vector<TLeftOverCopy> copies;
    for (int slot = 0; slot < kSlots; ++slot) {
        // The slot this editor owns, slots already held, and slots without a .dat file are
        // skipped. A name file alone is not a copy.
        if (slot == m_slot || m_heldLeftOvers.count(slot) || !QFileInfo::exists(slotPath(slot, "dat")))
            continue;
        std::unique_ptr<QLockFile> lock = lockSlot(slot);
        if (!lock)
            continue; // its editor still runs
        TLeftOverCopy copy;
        copy.slot = slot;
        copy.copyPath = slotPath(slot, "dat");
        // The time shown to the user is the copy file's modification time.
        copy.written = QFileInfo(copy.copyPath).lastModified();
        try {
            // When no name is read, listName stays empty, and the list is shown as untitled.
            if (const auto name = ReadSmallRegularFile(slotPath(slot, "name"), kLongestListName))
                copy.listName = QString::fromUtf8(*name);
        } catch (const TFileError &) {
            // The copy itself still counts; its list is untitled then.
        }
        // The lock stays in the map, so no other editor offers or claims this slot until one of
        // the three answers releases it.
        m_heldLeftOvers[slot] = std::move(lock);
        copies.push_back(std::move(copy));
    }
    return copies;
}

void TRecoveryCopy::restored(const TLeftOverCopy &copy)
{
    const auto held = m_heldLeftOvers.find(copy.slot);
    if (held == m_heldLeftOvers.end())
        return;
    // Any copy of this editor is queued for removal, and the wait lets that removal and any
    // earlier write finish before the slot changes. Replacing m_slotLock destroys the old
    // QLockFile, which unlocks the old slot.
    removeOwnCopy();
    m_writer.waitForDone();
    m_slotLock = std::move(held->second);
    m_slot = copy.slot;
    m_heldLeftOvers.erase(held);
}

void TRecoveryCopy::discard(const TLeftOverCopy &copy)
{
    if (!m_heldLeftOvers.count(copy.slot))
        return;
    // The files are removed before the lock is released, so no other editor can find a
    // half-removed copy.
    QFile::remove(slotPath(copy.slot, "dat"));
    QFile::remove(slotPath(copy.slot, "name"));
    release(copy);
}

void TRecoveryCopy::keepForLater(const TLeftOverCopy &copy)
{
    release(copy);
}

void TRecoveryCopy::release(const TLeftOverCopy &copy)
{
    // Erasing destroys the QLockFile, which unlocks the slot, so a later start or another editor
    // can offer the copy again.
    m_heldLeftOvers.erase(copy.slot);
}

void TRecoveryCopy::listChanged()
{
    // Resetting the snapshot ends a slice run in progress. Its partial copy is never written.
    m_snapshot.reset();
    m_slices.stop();
    if (m_modified && !m_delay.isActive())
        m_delay.start();
}

void TRecoveryCopy::setModified(bool modified)
{
    if (modified == m_modified)
        return;
    m_modified = modified;
    if (modified) {
        listChanged();
        return;
    }
    // Both timers stop before the removal is queued. A write already queued runs before the
    // removal on the single writer thread, so that copy does not outlive it.
    m_delay.stop();
    m_slices.stop();
    m_snapshot.reset();
    removeOwnCopy();
}

std::optional<int> TRecoveryCopy::ownSlot()
{
    // Once a slot is held, every later copy goes to the same slot.
    if (m_slotLock)
        return m_slot;
    QDir().mkpath(m_folder);
    // The folder is limited to its owner, since the copies hold the user's lists.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (int slot = 0; slot < kSlots; ++slot) {
        // A slot with a copy in it belongs to a running editor, or waits for
        // a later start.
        if (m_heldLeftOvers.count(slot) || QFileInfo::exists(slotPath(slot, "dat")))
            continue;
        // A failed lock means another running editor holds this empty slot, so the search goes on.
        if (std::unique_ptr<QLockFile> lock = lockSlot(slot)) {
            m_slotLock = std::move(lock);
            m_slot = slot;
            return slot;
        }
    }
    return std::nullopt;
}

void TRecoveryCopy::startCopy()
{
    // Guards against a timeout that arrives after the list has become unmodified.
    if (!m_modified)
        return;
    m_snapshot.emplace(m_list);
    // The first slice runs at once. A small list may finish there, and copySlice then resets
    // m_snapshot, so the slice timer starts only when nodes remain.
    copySlice();
    if (m_snapshot)
        m_slices.start(0);
}

void TRecoveryCopy::copySlice()
{
    // copy() returns false while nodes remain, and the next timer tick goes on from there.
    if (!m_snapshot || !m_snapshot->copy(kNodesPerSlice))
        return;
    const QByteArray bytes = m_snapshot->bytes();
    // The snapshot is dropped before writing, so isCopying() is already false while the bytes go
    // to disk.
    m_snapshot.reset();
    m_slices.stop();
    write(bytes);
}

void TRecoveryCopy::write(const QByteArray &bytes)
{
    const std::optional<int> slot = ownSlot();
    if (!slot) {
        Q_EMIT writeFailed(m_folder + QStringLiteral(": no recovery copy could be written there"));
        return;
    }
    const QString copyPath = slotPath(*slot, "dat");
    const QString namePath = slotPath(*slot, "name");
    // The name is taken on this thread at the moment of the copy, not when the writer runs.
    const QByteArray listName = m_listName().toUtf8();
    // Bytes, name and paths are captured by value, since the task runs later on the writer thread.
    m_writer.start([this, bytes, listName, copyPath, namePath] {
        try {
            // The name goes first: a copy is never there without its own name.
            WriteFileAtomically(namePath, listName, TLinkPolicy::ownLinksOnly());
            WriteFileAtomically(copyPath, bytes, TLinkPolicy::ownLinksOnly());
            // Both signals are emitted through queued invocations, so receivers get them on this
            // object's thread.
            QMetaObject::invokeMethod(this, &TRecoveryCopy::written, Qt::QueuedConnection);
        } catch (const TFileError &error) {
            QMetaObject::invokeMethod(
                this, [this, message = error.message()] { Q_EMIT writeFailed(message); }, Qt::QueuedConnection);
        }
    });
}

void TRecoveryCopy::removeOwnCopy()
{
    if (!m_slotLock)
        return;
    // The paths are computed now. The lock stays held, so the slot remains this editor's for its
    // next copy.
    m_writer.start([copyPath = slotPath(m_slot, "dat"), namePath = slotPath(m_slot, "name")] {
        QFile::remove(copyPath);
        QFile::remove(namePath);
    });
}
