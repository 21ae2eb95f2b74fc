#pragma once

#include "shellext/com_base.h"

#include <string>
#include <vector>

// The dropped-files block of a selection: its paths in the order they were selected.
struct DropFileList {
    std::vector<std::u16string> paths;
};
using HDROP = const DropFileList*;

constexpr UINT kDropFileCount = 0xFFFFFFFF;

// Index kDropFileCount: the number of paths. Otherwise copies path `index` into `buffer` (at
// most size - 1 characters and a zero) and returns the characters copied, or with no buffer the
// path's length. 0 when the path cannot be read (no such index, an empty path).
UINT DragQueryFileW(HDROP drop, UINT index, WCHAR* buffer, UINT size);
