#pragma once

#include <QString>

#include <vector>

// Rows of text cells plus one value per row; out-of-range reads give empty text.
class StringTable {
public:
    void Resize(int rows, int columns);
    bool SetCell(int row, int column, const QString& text);
    QString GetCell(int row, int column) const;
    int RowCount() const { return int(m_rows.size()); }

    void SetRowValue(int row, qint64 value);
    qint64 GetRowValue(int row) const;

private:
    std::vector<std::vector<QString>> m_rows;
    std::vector<qint64> m_values;
};
