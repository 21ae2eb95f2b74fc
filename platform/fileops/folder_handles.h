#pragma once

#include "platform/fileops/unique_fd.h"

#include <QByteArray>
#include <QByteArrayView>

// Open handles of the last folders a run of moves worked in, by path, so that a move between two
// names in them resolves only the names. A handle follows its folder when that folder (or a link
// on its path) is renamed, while the path may then name another folder or none: what moves an
// entry tells the handles, which drop every folder reached through it.
class FolderHandles {
public:
    // The open folder, or -1 when it cannot be opened. `folder` ends in "/".
    int Open(QByteArrayView folder);
    // The entry at `path` moved or was replaced.
    void ForgetUnder(QByteArrayView path);
    void Forget();

private:
    struct Handle {
        QByteArray path;
        UniqueFd fd;
    };
    Handle m_handles[2];
    int m_next = 0;
};
