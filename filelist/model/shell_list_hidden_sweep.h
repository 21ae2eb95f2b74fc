#pragma once

#include "hidden_bit_reader.h"
#include "shell_list_model.h"

#include <optional>
#include <vector>

// A listing that leaves hidden items out hands its rows over before their stored hidden bits are read: the
// bits are read in slices of rows on the reader's thread, and the rows found hidden leave the list. The
// records of a slice are trusted only while no row was removed meanwhile; else the slice's answers are dropped
// and the rows looked at again. The look starts again from the top after rows moved or came.
struct CShellListModel::HiddenSweep {
    size_t cursor = 0;
    int removals = 0;
    int reorders = 0;
    bool reading = false;  // a slice is with the reader, or its answers wait for the rows' release
    std::vector<ListItemData*> records;
    std::vector<size_t> rows;  // where the records were when the slice was made
    std::optional<std::vector<HiddenBitItem>> answers;
};
