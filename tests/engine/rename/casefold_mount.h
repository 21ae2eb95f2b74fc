#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <sys/types.h>

// The test file system casefold_fs mounted over a private folder for the object's lifetime: names
// found without regard to letter case, inode numbers that two spellings of one file do not share.
class CasefoldMount {
public:
    // `twoSecondTimes`: modified times kept in two-second steps, as FAT keeps them.
    explicit CasefoldMount(bool twoSecondTimes = false);
    ~CasefoldMount();
    CasefoldMount(const CasefoldMount&) = delete;
    CasefoldMount& operator=(const CasefoldMount&) = delete;

    // False where FUSE is not available (no /dev/fuse, no right to mount).
    bool IsMounted() const { return m_mounted; }
    QByteArray Path() const;
    // Stops or resumes the file system's server, as a share's server that stops answering; a stop returns
    // once it no longer answers. False when the server is not running.
    bool SetServerStopped(bool stopped);
    // Whether a thread of this process waits for the server to answer a request (some file system mounted
    // with FUSE, in practice this one while its server is stopped).
    static bool ThisProcessWaitsOnIt();

private:
    QTemporaryDir m_folder;
    pid_t m_server = -1;
    bool m_mounted = false;
    bool m_stopped = false;
};
