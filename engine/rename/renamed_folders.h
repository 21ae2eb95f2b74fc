#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// The folders a walk has moved, so that later items inside them are found under their new paths.
// Renames apply in the order they happened: a folder renamed to a name that another folder had
// before is not confused with that one. A folder on a file system that finds names without regard
// to letter case is found by any spelling of its path.
class RenamedFolders {
public:
    void Add(const QByteArray& oldPath, const QByteArray& newPath);
    // A folder text ending in "/" as it stands after every rename so far, or only after those
    // added since Count() was `since` (for a text taken at that moment).
    QByteArray Resolve(QByteArray folder, int since = 0) const;
    bool IsEmpty() const { return m_renames.isEmpty(); }
    int Count() const { return m_count; }

private:
    struct Rename {
        int sequence;
        QByteArray newPath;
    };
    QHash<QByteArray, std::vector<Rename>> m_renames;
    QHash<QString, std::vector<Rename>> m_foldedRenames;  // by case-folded old path
    int m_count = 0;
};
