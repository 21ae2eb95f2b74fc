#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// The test file system casefold_fs mounted over a private folder for the object's lifetime: names
// found without regard to letter case, inode numbers that two spellings of one file do not share.
class CasefoldMount {
public:
    CasefoldMount();
    ~CasefoldMount();
    CasefoldMount(const CasefoldMount&) = delete;
    CasefoldMount& operator=(const CasefoldMount&) = delete;

    // False where FUSE is not available (no /dev/fuse, no right to mount).
    bool IsMounted() const { return m_mounted; }
    QByteArray Path() const;

private:
    QTemporaryDir m_folder;
    bool m_mounted = false;
};
