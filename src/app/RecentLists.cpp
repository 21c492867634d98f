/*
 * Reads, writes and edits the record of recently used lists kept in the settings file's Recent
 * section. Each entry is stored as two numbered keys, a path and a pane, and is read back in
 * number order, so the vector stays newest first. add() removes the path before putting it in
 * front, so a path appears only once, and then trims the record to kMost entries.
 */
#include "app/RecentLists.h"

#include "channels/IniFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("Recent");
const QString kDestination = QStringLiteral("Destination");
const QString kSource = QStringLiteral("Source");

// Keys are numbered from 1, so the newest entry is stored as List1 with Pane1 beside it.
QString PathKey(int number)
{
    return QStringLiteral("List%1").arg(number);
}

QString PaneKey(int number)
{
    return QStringLiteral("Pane%1").arg(number);
}

} // namespace

void TRecentLists::read(const TIniFile &settings)
{
    m_lists.clear();
    for (int number = 1; number <= kMost; ++number) {
        const QString path = settings.value(kSection, PathKey(number), QString());
        // A slot with an empty or relative path is skipped, and later entries move up: List1 empty
        // and List2 "/a.lst" give one entry. Any pane value other than Destination reads as the
        // source pane.
        if (!path.isEmpty() && QFileInfo(path).isAbsolute())
            m_lists.push_back({path, settings.value(kSection, PaneKey(number), kSource) == kDestination});
    }
}

void TRecentLists::write(TIniFile &settings) const
{
    // Every slot up to kMost is written. Slots beyond the entries get an empty path and Source,
    // which clears entries left over from a longer record.
    for (int number = 1; number <= kMost; ++number) {
        const bool used = number <= int(m_lists.size());
        const TRecentList *list = used ? &m_lists[size_t(number - 1)] : nullptr;
        settings.setValue(kSection, PathKey(number), list ? list->path : QString());
        settings.setValue(kSection, PaneKey(number), list && list->destination ? kDestination : kSource);
    }
}

void TRecentLists::add(const QString &path, bool destination)
{
    remove(path);
    m_lists.insert(m_lists.begin(), {path, destination});
    // With kMost at 8, adding a ninth distinct path drops the entry that was at the back.
    if (m_lists.size() > size_t(kMost))
        m_lists.resize(size_t(kMost));
}

void TRecentLists::remove(const QString &path)
{
    m_lists.erase(
        std::remove_if(m_lists.begin(), m_lists.end(), [&path](const TRecentList &list) { return list.path == path; }),
        m_lists.end());
}

QString TRecentLists::lastFolder() const
{
    return m_lists.empty() ? QString() : QFileInfo(m_lists.front().path).absolutePath();
}
