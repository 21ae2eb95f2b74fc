/*
 * Fills grid dialogs from stored text. The base class holds headers in table row 0, with each data
 * row sitting one below its grid index. The rename-pairs and EXIF views load into that table,
 * while the properties view reads live records owned by the caller. Each loader sizes the table,
 * writes the headers, fills the rows and then calls SetUpGrid with the data row count.
 */
#include "table_grid_dialogs.h"

#include "engine/imported_rename_pairs.h"
#include "metadata/exif/exif_property_reader.h"

#include <QFileInfo>

CTableGridDialog::~CTableGridDialog() = default;

QString CTableGridDialog::HeaderText(int column) const
{
    return m_table.GetCell(0, column);
}

QString CTableGridDialog::CellText(int row, int column) const
{
    // Grid row 0 is table row 1, the header taking table row 0.
    return m_table.GetCell(row + 1, column);
}

int CTableGridDialog::CompareCells(int a, int b, int column) const
{
    return CellText(a, column).compare(CellText(b, column));
}

CRenamePairsDlg::CRenamePairsDlg(QWidget* parent)
    : CTableGridDialog({QStringLiteral("重命名 - 对"), 1342, 1343, QStringLiteral("Rename-Pairs Window"),
                        QStringLiteral("renp_cols"), 2, false},
                       parent)
{
}

CRenamePairsDlg::~CRenamePairsDlg() = default;

void CRenamePairsDlg::LoadPairs(const ImportedRenamePairs& pairs)
{
    const int count = int(pairs.newNames.size());
    m_table.Resize(count + 1, 2);
    m_table.SetCell(0, 0, QStringLiteral("从 (不区分大小写)"));
    m_table.SetCell(0, 1, QStringLiteral("到 (区分大小写)"));
    int row = 1;
    // Rows follow the iteration order of newNames, with keys in column 0 and new names in column
    // 1.
    for (auto pair = pairs.newNames.cbegin(); pair != pairs.newNames.cend(); ++pair, ++row) {
        m_table.SetCell(row, 0, pair.key());
        m_table.SetCell(row, 1, pair.value());
    }
    // Empty pairs still keep the header row, with zero grid rows.
    SetUpGrid(count, 2, count);
}

CShowExifDlg::CShowExifDlg(QWidget* parent)
    : CTableGridDialog({QStringLiteral("EXIF 信息"), 1342, 1343, QStringLiteral("显示 EXIF 窗口"),
                        QStringLiteral("exifdlg_cols"), 2, false},
                       parent)
{
}

CShowExifDlg::~CShowExifDlg() = default;

bool CShowExifDlg::LoadFile(const QString& path)
{
    setWindowTitle(QStringLiteral("EXIF 属性 ") + QFileInfo(path).fileName());
    ExifPropertySet set;
    ReadExifProperties(path, set, true);
    QStringList keys;
    // Only keys that have a value are listed, in the order of set.keys; a key without a value
    // gives no row.
    for (const QString& key : set.keys) {
        if (set.values.contains(key))
            keys.append(key);
    }
    m_table.Resize(int(keys.size()) + 1, 2);
    m_table.SetCell(0, 0, QStringLiteral("EXIF 属性"));
    m_table.SetCell(0, 1, QStringLiteral("值"));
    for (int row = 0; row < keys.size(); ++row) {
        m_table.SetCell(row + 1, 0, keys[row]);
        m_table.SetCell(row + 1, 1, set.values.value(keys[row]));
    }
    SetUpGrid(int(keys.size()), 2, int(keys.size()));
    return true;
}

CPropertiesDlg::CPropertiesDlg(QWidget* parent)
    : CGridDialog({QStringLiteral("属性"), 1338, 1341, QStringLiteral("Properties Window"), QStringLiteral("prop_cols"),
                   3, false},
                  parent)
{
    m_header.Resize(1, 3);
    m_header.SetCell(0, 0, QStringLiteral("标签"));
    m_header.SetCell(0, 1, QStringLiteral("值"));
    m_header.SetCell(0, 2, QStringLiteral("名称"));
}

CPropertiesDlg::~CPropertiesDlg() = default;

void CPropertiesDlg::SetRecords(const FilePropertyList* records)
{
    m_records = records;
    // A null list shows an empty grid; the list must outlive the dialog, since CellText reads it
    // on each call.
    const int count = records ? int(records->size()) : 0;
    SetUpGrid(count, 3, count);
}

QString CPropertiesDlg::HeaderText(int column) const
{
    return m_header.GetCell(0, column);
}

QString CPropertiesDlg::CellText(int row, int column) const
{
    if (!m_records || row < 0 || row >= int(m_records->size()))
        return {};
    const FilePropertyRecord& record = (*m_records)[size_t(row)];
    // Columns 0 to 2 map to label, value and canonical name; any other column is empty.
    switch (column) {
    case 0:
        return record.displayLabel;
    case 1:
        return record.displayValue;
    case 2:
        return record.canonicalName;
    default:
        return {};
    }
}

int CPropertiesDlg::CompareCells(int a, int b, int column) const
{
    return CellText(a, column).compare(CellText(b, column));
}
