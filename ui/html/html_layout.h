#pragma once

#include "ui/html/html_box.h"

#include <cstddef>
#include <vector>

class HtmlDocument;

// The rectangle a box list is laid out in; a right edge of 0 asks for the narrowest layout.
struct HtmlLayoutFrame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Moves every child of a cell, and theirs, by an offset.
void ShiftBoxes(HtmlBox& box, int dx, int dy);

// Completes an image box's size from the picture's natural size.
void FitImageSize(const HtmlImageEntry& image, int& width, int& height);

struct HtmlTableColumn {
    int width = 0;
    int minimum = 0;
    int natural = 0;
    bool fixed = false;
};

// Narrows the widest fixed columns until the excess is gone or none can give more.
void ShrinkFixedColumns(std::vector<HtmlTableColumn>& columns, int excess);

// The table being laid out: its cells with their grid places, column widths and row heights.
struct HtmlOpenTable {
    std::vector<size_t> cells;
    std::vector<int> cellColumn;
    std::vector<int> cellRow;
    std::vector<HtmlTableColumn> columns;
    std::vector<int> rowHeights;
    std::vector<bool> rowFixed;
    int padding = 0;
    int spacing = 0;
    int border = 0;
    int total = 0;
    int rowStartX = 0;
    int currentRow = -1;
    size_t next = 0;
};

// Lays out one box list in a frame: lines with wrapping, alignment and justification, and
// tables whose cells are laid out by nested runs. Measuring runs size tables' columns only.
class HtmlBoxLayout {
public:
    HtmlBoxLayout(HtmlDocument& document, const HtmlLayoutFrame& frame, HtmlBoxList& list, bool measuring)
        : m_doc(document), m_frame(frame), m_list(list), m_measuring(measuring)
    {
    }

    void Run();

private:
    bool IsCell(size_t index) const { return index < m_list.size() && m_list[index]->kind == kHtmlCell; }
    bool Joins(const HtmlBox& box) const;
    void EndLine(size_t start, size_t end, bool wrapped);
    void Justify(size_t start, size_t end, int lineWidth);

    void OpenTable(size_t first);
    void MeasureCell(HtmlBox& cell, int& minimum, int& natural);
    void SizeColumns(HtmlOpenTable& table);
    void SizeRows(HtmlOpenTable& table);
    int SpannedWidth(const HtmlOpenTable& table, int column, int span) const;
    void PlaceCell(size_t index);

    struct Float {
        int side = 0;
        int width = 0;
        int bottom = 0;
    };
    void StartFloat(const HtmlBox& cell);
    void EndFloats(bool all, bool dropBelow);

    HtmlDocument& m_doc;
    HtmlLayoutFrame m_frame;
    HtmlBoxList& m_list;
    const bool m_measuring;
    int m_penX = 0;
    int m_penY = 0;
    bool m_tableOpen = false;
    HtmlOpenTable m_table;
    int m_lastTableWidth = 0;
    int m_pendingTableBottom = 0;
    std::vector<Float> m_floats;
    // The floating cell waiting for its two closing breaks, and how many are still to come.
    const HtmlBox* m_floatCell = nullptr;
    int m_floatBreaksLeft = 0;
};
