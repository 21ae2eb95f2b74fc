#pragma once

#include <QString>
#include <QStringList>

class ProfileStore;

// The most recently used files, newest first, kept in a profile store as the values "File1",
// "File2", ... of the section "Recent File List".
class RecentFileList {
public:
    explicit RecentFileList(int capacity);

    void load(const ProfileStore& store);
    // False when the store could not be written.
    bool save(ProfileStore& store) const;

    // Puts the path first; an entry of the same path moves rather than repeats.
    void add(const QString& path);
    void remove(int index);
    const QStringList& entries() const { return m_entries; }
    int capacity() const { return m_capacity; }

private:
    int m_capacity;
    QStringList m_entries;
};
