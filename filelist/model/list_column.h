#pragma once

#include <QString>

#include <array>

// The file list's columns; the number is also the sort key.
enum ListColumn : int {
    ColName = 0,
    ColNewName = 1,
    ColSubfolder = 2,
    ColType = 3,
    ColSize = 4,
    ColCreated = 5,
    ColModified = 6,
    ColAccessed = 7,
    ColNewLength = 8,
    ColTimeTaken = 9,
    ColItemDate = 10,
    ColAttributes = 11,
    ColTrack = 12,
    ColLocation = 13,
    ColCustom = 14,
    ColStatus = 15,
};

constexpr int kListColumnCount = 16;

struct ListColumnInfo {
    const char* title;  // UTF-8, shown as stored
    bool alignRight;
    const char* widthKey;  // profile value in "Main Window"
    int defaultWidth;  // 0 = hidden at start
    int pickerWidth;  // width used when a column hidden at start is shown
    bool resetShows;
    bool canHide;
};

const std::array<ListColumnInfo, kListColumnCount>& ListColumns();
QString ListColumnTitle(int column);
bool IsValidListColumn(int column);
// The columns of a row's size, times and attributes, which a listing may leave for the list to read.
bool IsFactsColumn(int column);
