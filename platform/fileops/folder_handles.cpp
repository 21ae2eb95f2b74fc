/*
 * Keeps at most two open O_PATH folder handles keyed by path; a hit is reused and a miss fills the
 * slot due next. A hit points that slot at the other handle, so both folders of a move stay open.
 */
#include "platform/fileops/folder_handles.h"

#include <fcntl.h>
#include <utility>

int FolderHandles::Open(QByteArrayView folder)
{
    for (int index = 0; index < 2; ++index) {
        if (m_handles[index].fd && m_handles[index].path == folder) {
            m_next = 1 - index;  // kept for the other folder of the move
            return m_handles[index].fd.get();
        }
    }
    QByteArray path = folder.toByteArray();
    UniqueFd fd(::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return -1;
    Handle& handle = m_handles[m_next];
    m_next = 1 - m_next;
    handle.path = std::move(path);
    handle.fd.reset(fd.release());
    return handle.fd.get();
}

void FolderHandles::ForgetUnder(QByteArrayView path)
{
    for (Handle& handle : m_handles) {
        // The '/' test drops "a/" and "a/b/" for a moved "a", but not "ab/".
        if (handle.path.size() > path.size() && handle.path.startsWith(path) && handle.path[path.size()] == '/') {
            handle.fd.reset();
            handle.path.clear();
        }
    }
}

void FolderHandles::Forget()
{
    for (Handle& handle : m_handles) {
        handle.fd.reset();
        handle.path.clear();
    }
}
