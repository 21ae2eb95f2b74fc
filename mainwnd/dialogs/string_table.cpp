/*
 * Keeps a rectangular grid of strings plus one 64-bit value per row, with every access
 * range-checked.
 */
#include "string_table.h"

void StringTable::Resize(int rows, int columns)
{
    // Negative sizes become zero; growing keeps existing cells, and new row values start at 0.
    m_rows.resize(size_t(std::max(0, rows)));
    m_values.resize(m_rows.size());
    for (auto& row : m_rows)
        row.resize(size_t(std::max(0, columns)));
}

bool StringTable::SetCell(int row, int column, const QString& text)
{
    // Out-of-range writes are dropped and reported as false.
    if (row < 0 || row >= RowCount() || column < 0 || column >= int(m_rows[size_t(row)].size()))
        return false;
    m_rows[size_t(row)][size_t(column)] = text;
    return true;
}

QString StringTable::GetCell(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= int(m_rows[size_t(row)].size()))
        return {};
    return m_rows[size_t(row)][size_t(column)];
}

void StringTable::SetRowValue(int row, qint64 value)
{
    if (row >= 0 && row < RowCount())
        m_values[size_t(row)] = value;
}

qint64 StringTable::GetRowValue(int row) const
{
    return row >= 0 && row < RowCount() ? m_values[size_t(row)] : 0;
}
