/*
 * Tests the table dialogs (preview, rename pairs, EXIF and file properties) through their shared
 * CGridDialog interface, plus the bounds of StringTable. The preview has no rows of its own: it
 * asks the PreviewCells callback for each cell, passing back the PreviewRows pointer it was given,
 * so each test keeps its rows alive while the dialog lives. The GridDialogs fixture erases the
 * Settings section of the user profile before every test, so column widths saved under prev_cols
 * or prop_cols are seen only by later dialogs of the same test. Controls are reached by numeric
 * id, and cells are read back from the model in its current sorted order.
 */
#include "dialog_test_support.h"
#include "wait_until.h"

#include "mainwnd/dialogs/preview_dlg.h"
#include "mainwnd/dialogs/string_table.h"
#include "mainwnd/dialogs/table_grid_dialogs.h"

#include "engine/imported_rename_pairs.h"
#include "platform/profile_store.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Row data for the preview callback: one list of cell texts per row and a parallel folder flag per
// row, with both lists indexed by the same row number.
struct PreviewRows {
    QList<QStringList> cells;
    QList<bool> folders;
};

// Row-source callback for CPreviewDlg. A queryKind of 1 asks only whether the row is a folder,
// answered through flag; any other kind asks for the cell text. Rows outside the list give empty
// text, and so do columns beyond a row's list, because QStringList::value returns an empty string
// there: the 40000-row test gives one cell per row, so columns 1 to 4 come back empty.
QString PreviewCells(QString& text, int row, int column, int queryKind, int& flag, void* context)
{
    const auto* rows = static_cast<const PreviewRows*>(context);
    text.clear();
    if (row < 0 || row >= rows->cells.size())
        return text;
    if (queryKind == 1) {
        flag = rows->folders[row] ? 1 : 0;
        return text;
    }
    text = rows->cells[row].value(column);
    return text;
}

// The three names are out of order and mixed in case so that sorting shows up, and only the middle
// row ("a.txt") is a folder, which the highlight check on row 1 relies on.
PreviewRows SamplePreview()
{
    PreviewRows rows;
    rows.cells = {{"b.txt", "Beta.txt", "Name Change - ", "/a", "/b"},
                  {"a.txt", "alpha.txt", "Name Change - ", "/a", "/b"},
                  {"c.txt", "Gamma.txt", "Name Change - ", "/a", "/b"}};
    rows.folders = {false, true, false};
    return rows;
}

// Reads the model's text at a row as currently shown, that is, after any sort.
QString CellAt(const CGridDialog& dialog, int row, int column)
{
    return dialog.Model()->Text(row, column);
}

// Sends the key synchronously and then runs pending events, so any effect the dialog queues has
// happened before the test checks.
void Press(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::processEvents();
}

// Starting every test with no Settings section means width checks see only what that test wrote or
// what its own earlier dialogs saved.
class GridDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        m_profile = ProfileStore::openUserProfile();
        m_profile->removeSection(QStringLiteral("Settings"));
    }

    QString Saved(const char* value) const
    {
        return m_profile->string(QStringLiteral("Settings"), QString::fromLatin1(value));
    }

    std::unique_ptr<ProfileStore> m_profile;
};

}  // namespace

// On a 2 x 2 table only rows and columns 0 and 1 exist: row 2 and column -1 are refused, and
// reading (5, 5) gives an empty string rather than failing.
TEST(StringTableCells, OutOfRangeIsEmptyAndRefused)
{
    StringTable table;
    table.Resize(2, 2);
    EXPECT_TRUE(table.SetCell(1, 1, QStringLiteral("x")));
    EXPECT_FALSE(table.SetCell(2, 0, QStringLiteral("y")));
    EXPECT_FALSE(table.SetCell(0, -1, QStringLiteral("y")));
    EXPECT_EQ(table.GetCell(1, 1), QStringLiteral("x"));
    EXPECT_TRUE(table.GetCell(5, 5).isEmpty());
}

TEST_F(GridDialogs, PreviewColumnsCellsHighlightAndSorting)
{
    PreviewRows rows = SamplePreview();
    CPreviewDlg dialog;
    dialog.SetColumnFlags(false, true);
    // Row count 3 with the sample rows: the count label 1337 reports it, and the folder row 1 gets
    // a background colour.
    dialog.SetRowSource(int(rows.cells.size()), PreviewCells, &rows);
    ASSERT_EQ(dialog.Model()->columnCount(), 5);
    EXPECT_EQ(dialog.Model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("New Folder"));
    EXPECT_EQ(Control<QLabel>(&dialog, 1337)->text(), QStringLiteral("总数: 3"));
    EXPECT_TRUE(dialog.Model()->data(dialog.Model()->index(1, 0), Qt::BackgroundRole).isValid());
    SaveDialogScreenshot(&dialog, QStringLiteral("preview"));

    // Case-insensitive ordering puts "alpha.txt" before "Beta.txt". A plain code-point order would
    // put it last, because 'B' and 'G' sort before 'a'.
    dialog.Model()->sort(1, Qt::AscendingOrder);
    EXPECT_EQ(CellAt(dialog, 0, 1), QStringLiteral("alpha.txt")) << "sorting ignores case";
    EXPECT_EQ(CellAt(dialog, 1, 1), QStringLiteral("Beta.txt"));
    dialog.Model()->sort(1, Qt::DescendingOrder);
    EXPECT_EQ(CellAt(dialog, 0, 1), QStringLiteral("Gamma.txt"));

    // Flags (true, false) give four columns instead of five, and the last one is headed "Folder"
    // rather than "New Folder".
    CPreviewDlg folderOnly;
    folderOnly.SetColumnFlags(true, false);
    folderOnly.SetRowSource(1, PreviewCells, &rows);
    ASSERT_EQ(folderOnly.Model()->columnCount(), 4);
    EXPECT_EQ(folderOnly.Model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Folder"));
}

// Many rows reach the grid a batch at a time; a sort meanwhile orders all of them, the rows shown being the first
// of that order, and the last row comes in the end.
TEST_F(GridDialogs, ManyPreviewRowsArriveInBatchesAndSortAsAWhole)
{
    // Names are padded to five digits so that text order equals numeric order: row 7 is
    // "n00007.txt", and descending order starts at "n39999.txt".
    constexpr int kRows = 40000;
    PreviewRows rows;
    for (int row = 0; row < kRows; ++row) {
        rows.cells.append({QStringLiteral("n%1.txt").arg(row, 5, 10, QLatin1Char('0'))});
        rows.folders.append(false);
    }
    CPreviewDlg dialog;
    dialog.SetRowSource(kRows, PreviewCells, &rows);
    EXPECT_EQ(Control<QLabel>(&dialog, 1337)->text(), QStringLiteral("总数: 40000"));
    CGridModel& model = *dialog.Model();
    // Right after SetRowSource only a first batch is in the model, while the count label already
    // shows all 40000.
    ASSERT_LT(model.rowCount(), kRows) << "the first batch alone";
    // Sorting before the rest arrive must still put the overall first row, which has not been
    // loaded yet, at the top.
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(CellAt(dialog, 0, 0), QStringLiteral("n39999.txt"));
    // IsShowingRows stays true while batches are still being added; once it turns false every row
    // is in and still in descending order.
    ASSERT_TRUE(WaitUntil([&] { return !model.IsShowingRows(); }));
    EXPECT_EQ(model.rowCount(), kRows);
    EXPECT_EQ(CellAt(dialog, kRows - 1, 0), QStringLiteral("n00000.txt"));
}

TEST_F(GridDialogs, PreviewRenameButtonAcceptsAndCloseRejects)
{
    PreviewRows rows = SamplePreview();
    CPreviewDlg renaming;
    renaming.SetRowSource(3, PreviewCells, &rows);
    // open() shows the dialog without blocking, so the click can land and result() then reflects
    // which button closed it.
    renaming.open();
    ClickControl(&renaming, 1334);
    EXPECT_EQ(renaming.result(), QDialog::Accepted);

    CPreviewDlg closing;
    closing.SetRowSource(3, PreviewCells, &rows);
    closing.open();
    ClickControl(&closing, 1339);
    EXPECT_EQ(closing.result(), QDialog::Rejected);
}

TEST_F(GridDialogs, PreviewWidthsOfMissingColumnsSurvive)
{
    // Five saved widths, one for each column the widest preview layout can have.
    m_profile->writeString(QStringLiteral("Settings"), QStringLiteral("prev_cols"),
                           QStringLiteral("201,202,203,204,205"));
    PreviewRows rows = SamplePreview();
    {
        CPreviewDlg five;
        five.SetColumnFlags(true, true);
        five.SetRowSource(3, PreviewCells, &rows);
        // The five-column layout takes its widths straight from the saved list, here 205 for
        // column 4.
        EXPECT_EQ(five.Grid()->columnWidth(4), 205);
        five.Grid()->setColumnWidth(0, 250);
        five.open();
        // Closing saves the widths, so column 0's new 250 replaces 201 and the rest are unchanged.
        ClickControl(&five, 1339);
    }
    EXPECT_EQ(Saved("prev_cols"), QStringLiteral("250,202,203,204,205"));
    {
        CPreviewDlg three;
        // The default three-column layout uses only the first three entries, so column 2 opens at
        // 203. After it is set to 190 and the dialog closes, entries 3 and 4 (204, 205) stay in
        // the saved list.
        three.SetRowSource(3, PreviewCells, &rows);
        EXPECT_EQ(three.Grid()->columnWidth(2), 203);
        three.Grid()->setColumnWidth(2, 190);
        three.open();
        ClickControl(&three, 1339);
    }
    EXPECT_EQ(Saved("prev_cols"), QStringLiteral("250,202,190,204,205"));
}

TEST_F(GridDialogs, NothingSavedGivesDefaultWidthsToMissingColumns)
{
    PreviewRows rows = SamplePreview();
    CPreviewDlg three;
    three.SetRowSource(3, PreviewCells, &rows);
    // With nothing saved, columns are sized from their header and row texts.
    EXPECT_GT(three.Grid()->columnWidth(0), 20) << "auto-sized from header and rows";
    three.open();
    ClickControl(&three, 1339);
    // The two columns the three-column grid lacks are saved as 30 each.
    EXPECT_TRUE(Saved("prev_cols").endsWith(QStringLiteral(",30,30")));
}

// Every column shows its header whole the first time it shows, whatever an earlier grid without it or
// without rows left behind: the preview without and then with a New Location, the properties of a file
// without any and then of a photo.
TEST_F(GridDialogs, ColumnsNeverOpenNarrowerThanTheirHeaders)
{
    // Each header's width is measured in the grid's font made bold, and the column must be wider
    // than that text.
    const auto expectHeadersWhole = [](const CGridDialog& dialog) {
        const QTableView* grid = dialog.Grid();
        QFont bold = grid->font();
        bold.setBold(true);
        for (int column = 0; column < dialog.Model()->columnCount(); ++column) {
            const QString header = dialog.Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
            EXPECT_GT(grid->columnWidth(column), QFontMetrics(bold).horizontalAdvance(header)) << header.toStdString();
        }
    };
    PreviewRows rows = SamplePreview();
    {
        // This first grid saves widths for three columns only, with 30 for the two it lacks. The
        // five-column grid opened next must still show those two headers whole.
        CPreviewDlg withoutLocation;
        withoutLocation.SetRowSource(3, PreviewCells, &rows);
        withoutLocation.open();
        ClickControl(&withoutLocation, 1339);
    }
    CPreviewDlg withLocation;
    withLocation.SetColumnFlags(true, true);
    withLocation.SetRowSource(3, PreviewCells, &rows);
    ASSERT_EQ(withLocation.Model()->columnCount(), 5);
    expectHeadersWhole(withLocation);

    const FilePropertyList none;
    {
        // A grid with no records is narrowed to 12 and closed; because it had no rows, nothing may
        // reach prop_cols, or the photo grid below would open too narrow.
        CPropertiesDlg empty;
        empty.SetRecords(&none);
        empty.Grid()->setColumnWidth(0, 12);
        empty.open();
        empty.reject();
    }
    EXPECT_TRUE(Saved("prop_cols").isEmpty()) << "widths of a grid without rows were never chosen";
    const FilePropertyList photo = {
        {QStringLiteral("System.Photo.CameraModel"), QStringLiteral("QuillCam"), QStringLiteral("照相机型号")},
        {QStringLiteral("System.Size"), QStringLiteral("12.0 KB"), QStringLiteral("大小")}};
    CPropertiesDlg properties;
    properties.SetRecords(&photo);
    expectHeadersWhole(properties);
}

TEST_F(GridDialogs, FindWalksMatchesAndWraps)
{
    ImportedRenamePairs pairs;
    pairs.newNames.insert(QStringLiteral("one.txt"), QStringLiteral("KEEP-1"));
    pairs.newNames.insert(QStringLiteral("two.txt"), QStringLiteral("other"));
    pairs.newNames.insert(QStringLiteral("keep.txt"), QStringLiteral("x"));
    CRenamePairsDlg dialog;
    dialog.LoadPairs(pairs);
    // Ascending order on column 0 gives keep.txt, one.txt, two.txt, which fixes the expected hit
    // positions below.
    dialog.Model()->sort(0, Qt::AscendingOrder);  // keep.txt, one.txt, two.txt
    dialog.open();
    auto* find = Control<QLineEdit>(&dialog, 1347);
    // The surrounding spaces and mixed case are part of the test: the search trims the text and
    // ignores case, matching keep.txt at (0, 0) and KEEP-1 at (1, 1).
    find->setText(QStringLiteral("  KeeP "));
    find->setFocus();

    QList<QModelIndex> hits;
    // Each Return moves to the next match in row order, and the third one wraps around to the
    // first.
    for (int i = 0; i < 3; ++i) {
        Press(find, Qt::Key_Return);
        hits.append(dialog.Grid()->currentIndex());
    }
    EXPECT_EQ(hits[0], dialog.Model()->index(0, 0));
    EXPECT_EQ(hits[1], dialog.Model()->index(1, 1));
    EXPECT_EQ(hits[2], dialog.Model()->index(0, 0)) << "wraps to the first match";
    // Only the found cell is selected, and Return in the find field does not close the dialog.
    EXPECT_EQ(dialog.Grid()->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_TRUE(dialog.isVisible());

    find->setText(QStringLiteral("absent"));
    // F3 with no match clears the selection instead of leaving the previous hit selected.
    Press(find, Qt::Key_F3);
    EXPECT_TRUE(dialog.Grid()->selectionModel()->selectedIndexes().isEmpty());

    auto* close = Control<QPushButton>(&dialog, 1343);
    close->setFocus();
    Press(close, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible()) << "Enter on the close button closes";
}

TEST_F(GridDialogs, PairsSortCaseSensitiveAndCopySelection)
{
    ImportedRenamePairs pairs;
    pairs.newNames.insert(QStringLiteral("b"), QStringLiteral("b-new"));
    pairs.newNames.insert(QStringLiteral("a"), QStringLiteral("Zed"));
    pairs.newNames.insert(QStringLiteral("c"), QStringLiteral("apple"));
    CRenamePairsDlg dialog;
    dialog.LoadPairs(pairs);
    SaveDialogScreenshot(&dialog, QStringLiteral("rename_pairs"));
    // Sorting on column 1 is case-sensitive: 'Z' (90) comes before 'a' (97), so "Zed" comes first,
    // then "apple", then "b-new".
    dialog.Model()->sort(1, Qt::AscendingOrder);
    EXPECT_EQ(CellAt(dialog, 0, 1), QStringLiteral("Zed")) << "capitals first";
    EXPECT_EQ(CellAt(dialog, 1, 1), QStringLiteral("apple"));

    // Selecting rows 0 to 1 and columns 0 to 1 should copy tab-separated cells, with every row
    // ending in CRLF, the last one included.
    dialog.Grid()->selectionModel()->select(QItemSelection(dialog.Model()->index(0, 0), dialog.Model()->index(1, 1)),
                                            QItemSelectionModel::ClearAndSelect);
    dialog.CopySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\tZed\r\nc\tapple\r\n"));
}

TEST_F(GridDialogs, ExifOfAFileWithoutDataShowsTheHeaderOnly)
{
    QTemporaryDir folder;
    CShowExifDlg dialog;
    // The temporary folder is empty, so the file does not exist, yet LoadFile still succeeds. The
    // title shows only the file name, and the grid has a header and no rows.
    EXPECT_TRUE(dialog.LoadFile(folder.filePath(QStringLiteral("照片.jpg"))));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("EXIF 属性 照片.jpg"));
    EXPECT_EQ(dialog.Model()->rowCount(), 0);
    EXPECT_EQ(dialog.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("EXIF 属性"));
    EXPECT_EQ(Control<QLabel>(&dialog, 1337)->text(), QStringLiteral("总数: 0"));
    SaveDialogScreenshot(&dialog, QStringLiteral("exif"));
}

TEST_F(GridDialogs, PropertiesSortByNameAndRestoreWidths)
{
    // Three saved widths, one for each properties column, which must come back as they were saved.
    m_profile->writeString(QStringLiteral("Settings"), QStringLiteral("prop_cols"), QStringLiteral("100,200,300"));
    const FilePropertyList records = {{QStringLiteral("System.Title"), QStringLiteral("t"), QStringLiteral("标题")},
                                      {QStringLiteral("System.author"), QStringLiteral("a"), QStringLiteral("作者")},
                                      {QStringLiteral("System.Author"), QStringLiteral("A"), QStringLiteral("作者")}};
    CPropertiesDlg dialog;
    dialog.SetRecords(&records);
    EXPECT_EQ(dialog.Grid()->columnWidth(0), 100);
    EXPECT_EQ(dialog.Grid()->columnWidth(2), 300);
    EXPECT_EQ(Control<QLabel>(&dialog, 1337)->text(), QStringLiteral("总数: 3"));
    SaveDialogScreenshot(&dialog, QStringLiteral("properties"));
    // Column 2 holds the first field of each record, and sorting on it is case-sensitive:
    // "System.Author" sorts before "System.Title", and "System.author" goes last because 'a' (97)
    // comes after 'T' (84).
    dialog.Model()->sort(2, Qt::AscendingOrder);
    EXPECT_EQ(CellAt(dialog, 0, 2), QStringLiteral("System.Author"));
    EXPECT_EQ(CellAt(dialog, 1, 2), QStringLiteral("System.Title"));
    EXPECT_EQ(CellAt(dialog, 2, 2), QStringLiteral("System.author"));

    // One entry that is not a number makes the whole saved value be ignored, so even the valid 100
    // is not applied.
    m_profile->writeString(QStringLiteral("Settings"), QStringLiteral("prop_cols"), QStringLiteral("100,x,300"));
    CPropertiesDlg damaged;
    damaged.SetRecords(&records);
    EXPECT_NE(damaged.Grid()->columnWidth(0), 100) << "a damaged value leads to auto-sizing";
}

TEST_F(GridDialogs, FitColumnsFillsTheWidth)
{
    const FilePropertyList records = {{QStringLiteral("System.Size"), QStringLiteral("1 KB"), QStringLiteral("大小")}};
    CPropertiesDlg dialog;
    dialog.SetRecords(&records);
    // The dialog is shown first so the viewport has its real width before FitColumns spreads the
    // columns over it.
    dialog.show();
    dialog.FitColumns();
    const int total = dialog.Grid()->columnWidth(0) + dialog.Grid()->columnWidth(1) + dialog.Grid()->columnWidth(2);
    EXPECT_EQ(total, dialog.Grid()->viewport()->width());
    // Fitting may not squeeze column 2 below 20.
    EXPECT_GE(dialog.Grid()->columnWidth(2), 20);
}

// Columns sized to their texts open whole on a small screen: the dialog grows up to the screen's width, and
// beyond it the widest column gives way, its text shortened; narrow columns keep their widths.
TEST_F(GridDialogs, AutoSizedColumnsOpenWithinTheScreen)
{
    // The value lengths of 10, 90 and 400 characters fit the dialog as opened, fit only after it
    // grows, and exceed the screen; only the last case shortens the value column 1.
    const struct {
        const char* label;
        int valueLength;
        bool valueShortened;
    } cases[] = {{"fits the dialog", 10, false}, {"fits once wider", 90, false}, {"wider than the screen", 400, true}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.label);
        // Removing the saved window geometry keeps one case's size from carrying over into the
        // next.
        m_profile->removeSection(QStringLiteral("Properties Window"));
        const FilePropertyList records = {
            {QStringLiteral("System.ItemFolderPathDisplay"), QString(test.valueLength, u'x'),
             QStringLiteral("文件夹路径")},
            {QStringLiteral("System.Size"), QStringLiteral("1 KB"), QStringLiteral("大小")}};
        CPropertiesDlg dialog;
        dialog.SetRecords(&records);
        // Widths chosen by auto-sizing before showing, compared with the widths after showing.
        const QList<int> sized = {dialog.Grid()->columnWidth(0), dialog.Grid()->columnWidth(1),
                                  dialog.Grid()->columnWidth(2)};
        dialog.show();
        QTableView* grid = dialog.Grid();
        ASSERT_TRUE(WaitUntil([grid] { return grid->viewport()->isVisible(); }));
        QApplication::processEvents();
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
        // The horizontal scroll bar can take a moment to hide after layout, hence the 5000 ms
        // wait.
        EXPECT_TRUE(WaitUntil([grid] { return !grid->horizontalScrollBar()->isVisible(); }, 5000));
        EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
        EXPECT_EQ(grid->columnWidth(0), sized[0]);
        EXPECT_EQ(grid->columnWidth(2), sized[2]);
        EXPECT_EQ(grid->columnWidth(1) < sized[1], test.valueShortened);
    }
}
