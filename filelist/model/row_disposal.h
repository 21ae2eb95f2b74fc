#pragma once

#include "list_item_data.h"

#include <memory>
#include <vector>

// Frees rows that nothing refers to any more: a large set on a thread of its own, so that neither a new
// listing, a removal nor closing the window waits for the allocator; a small one at once. Sets are freed in
// the order given; what is left of them when the process ends is left to the system.
void DisposeRows(std::vector<std::unique_ptr<ListItemData>> rows);

// Frees what `held` holds on the same thread, after what was handed over before; for a value of many small
// parts, such as a table of imported name pairs, whose freeing would hold the window's thread.
void DisposeAside(std::shared_ptr<void> held);

template <class T> void DisposeAside(T value)
{
    DisposeAside(std::shared_ptr<void>(std::make_shared<T>(std::move(value))));
}

// Gives the allocator's free pages back to the system on the same thread, after the rows handed over before:
// a listing leaves tens of megabytes free in the arenas of its threads, which later work on the window's
// thread does not reuse.
void ReturnFreeMemoryAside();
