/*
 * Keeps the most recently used paths in memory, newest first, and mirrors them to the store as
 * File1 upward. load fills the list from the store, add and remove change memory only, and save
 * writes the whole list back, so nothing reaches the store until save is called.
 */
#include "platform/recent_file_list.h"

#include "platform/profile_store.h"

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString valueName(int index)
{
    // Names are one-based: index 0 gives "File1", index 2 gives "File3".
    return QStringLiteral("File%1").arg(index + 1);
}

}  // namespace

RecentFileList::RecentFileList(int capacity) : m_capacity(capacity > 0 ? capacity : 1)
{
}

void RecentFileList::load(const ProfileStore& store)
{
    m_entries.clear();
    for (int i = 0; i < m_capacity; ++i) {
        const QString path = store.string(kSection, valueName(i));
        // Empty and repeated values are skipped, so gaps close up: File1 "a", File2 empty, File3
        // "a" load as just "a".
        if (!path.isEmpty() && !m_entries.contains(path))
            m_entries << path;
    }
}

bool RecentFileList::save(ProfileStore& store) const
{
    bool ok = true;
    for (int i = 0; i < m_capacity; ++i) {
        if (i < m_entries.size())
            ok = store.writeString(kSection, valueName(i), m_entries.at(i)) && ok;
        else if (store.hasValue(kSection, valueName(i)))
            ok = store.removeValue(kSection, valueName(i)) && ok;
    }
    return ok;
}

void RecentFileList::add(const QString& path)
{
    if (path.isEmpty())
        return;
    m_entries.removeAll(path);
    m_entries.prepend(path);
    while (m_entries.size() > m_capacity)
        m_entries.removeLast();
}

void RecentFileList::remove(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}
