#pragma once

#include "grid_dialog.h"
#include "string_table.h"

#include "metadata/properties/file_property_record.h"

struct ImportedRenamePairs;

// A grid whose texts are held in a table: row 0 the header, the data rows below. Sorting is
// ordinal and case-sensitive.
class CTableGridDialog : public CGridDialog {
    Q_OBJECT

public:
    using CGridDialog::CGridDialog;
    ~CTableGridDialog() override;

protected:
    QString HeaderText(int column) const override;
    QString CellText(int row, int column) const override;
    int CompareCells(int a, int b, int column) const override;

    StringTable m_table;
};

// The imported rename pairs, old name (as its key) to new name.
class CRenamePairsDlg : public CTableGridDialog {
    Q_OBJECT

public:
    explicit CRenamePairsDlg(QWidget* parent = nullptr);
    ~CRenamePairsDlg() override;

    void LoadPairs(const ImportedRenamePairs& pairs);
};

// The EXIF values of one picture.
class CShowExifDlg : public CTableGridDialog {
    Q_OBJECT

public:
    explicit CShowExifDlg(QWidget* parent = nullptr);
    ~CShowExifDlg() override;

    // Always true: a picture without EXIF data shows only the header.
    bool LoadFile(const QString& path);
};

// Every property of one file; the records stay the caller's.
class CPropertiesDlg : public CGridDialog {
    Q_OBJECT

public:
    explicit CPropertiesDlg(QWidget* parent = nullptr);
    ~CPropertiesDlg() override;

    void SetRecords(const FilePropertyList* records);

protected:
    QString HeaderText(int column) const override;
    QString CellText(int row, int column) const override;
    int CompareCells(int a, int b, int column) const override;

private:
    StringTable m_header;
    const FilePropertyList* m_records = nullptr;
};
