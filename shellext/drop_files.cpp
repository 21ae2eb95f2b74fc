/*
 * Answers queries on a DropFileList: the number of paths, the length of one path, or a zero-ended
 * copy of a path in the caller's buffer.
 */
#include "shellext/drop_files.h"

#include <algorithm>

UINT DragQueryFileW(HDROP drop, UINT index, WCHAR* buffer, UINT size)
{
    if (!drop)
        return 0;
    if (index == kDropFileCount)
        return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size())
        return 0;
    const std::u16string& path = drop->paths[index];
    if (!buffer)
        return static_cast<UINT>(path.size());
    if (size == 0)
        return 0;
    // With size 3 and the path abcd, ab and a zero are written and 2 is returned.
    const std::size_t copied = std::min<std::size_t>(path.size(), size - 1);
    std::copy_n(path.data(), copied, buffer);
    buffer[copied] = u'\0';
    return static_cast<UINT>(copied);
}
