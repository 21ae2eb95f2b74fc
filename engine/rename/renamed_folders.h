#pragma once

#include <QByteArray>
#include <QHash>

#include <vector>

// The folders a walk has moved, so that later items inside them are found under their new paths.
// Renames apply in the order they happened: a folder renamed to a name that another folder had
// before is not confused with that one.
class RenamedFolders {
public:
    void Add(const QByteArray& oldPath, const QByteArray& newPath);
    // A folder text ending in "/" as it stands after every rename so far.
    QByteArray Resolve(QByteArray folder) const;
    bool IsEmpty() const { return m_renames.isEmpty(); }

private:
    struct Rename {
        int sequence;
        QByteArray newPath;
    };
    QHash<QByteArray, std::vector<Rename>> m_renames;
    int m_count = 0;
};
