/*
 * Checks CShellListModel's row-level work: selection and its remembered counts, name search run
 * whole or in steps, swapping, duplicating and removing rows, and copying selected rows as text.
 * Lists are built with AddRows or MakeRow, whose files sit under /data. Several tests replay one
 * check after many kinds of change, or run a stepped form beside the whole one, and compare the
 * results.
 */
#include "test_rows.h"

#include "engine/text/time_conversion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::vector<int> Selected(const CShellListModel& list)
{
    return list.GetSelectedRows();
}

}  // namespace

// Selecting a row twice keeps it once, and GetSingleSelection is -1 unless exactly one row is
// selected. A plain select of row 99 is ignored, while with true the row is clamped, so 99 picks
// row 3 and -4 picks row 0. After all rows are removed there is no selected row to walk, so
// GetNextSelectedRow gives -1.
TEST(ListSelection, RowsWalkInAscendingOrderAndTheCountFollows)
{
    CShellListModel list;
    AddRows(list, {{"a", false}, {"b", false}, {"c", false}, {"d", false}});
    list.SelectRow(3);
    list.SelectRow(0);
    list.SelectRow(3);
    EXPECT_EQ(Selected(list), std::vector<int>({0, 3}));
    EXPECT_EQ(list.GetSelectedCount(), 2);
    EXPECT_EQ(list.GetSingleSelection(), -1);
    list.DeselectRow(0);
    EXPECT_EQ(list.GetSingleSelection(), 3);

    list.SelectRow(99);
    EXPECT_EQ(list.GetSelectedCount(), 1) << "an invalid row is ignored";
    list.SelectRow(99, true);
    list.SelectRow(-4, true);
    EXPECT_EQ(Selected(list), std::vector<int>({0, 3})) << "clamped into the list";

    list.InvertSelection();
    EXPECT_EQ(Selected(list), std::vector<int>({1, 2}));
    list.SelectAllRows(true);
    EXPECT_EQ(list.GetSelectedCount(), 4);
    EXPECT_EQ(list.RemoveSelectedRows(), 4);
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_EQ(list.GetNextSelectedRow(-1), -1);
}

// The count is remembered between questions: every change to the selection or to the rows must show in
// the next answer, whichever row was asked about last.
TEST(ListSelection, SelectedRowsBeforeFollowEveryChange)
{
    CShellListModel list;
    AddRows(list, {{"e", false}, {"b", false}, {"g", false}, {"a", false}, {"f", false}, {"c", false}, {"d", false}});
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"one row selected", [&] { list.SelectRow(2); }},
        {"another below it", [&] { list.SelectRow(5); }},
        {"a row above them", [&] { list.SelectRow(0); }},
        {"a row deselected", [&] { list.DeselectRow(2); }},
        {"a range selected quietly", [&] { list.SetRowsSelected(3, 4, true); }},
        {"sorted by name",
         [&] {
             list.SetSortState(ColName, true);
             list.SortItems();
         }},
        {"a row inserted at the top", [&] { list.InsertRow(0, MakeRow(QStringLiteral("h"))); }},
        {"selected rows appended",
         [&] {
             std::vector<CShellListModel::RowPointer> batch;
             batch.push_back(MakeRow(QStringLiteral("i")));
             batch.back()->selected = true;
             list.AppendRows(std::move(batch));
         }},
        {"two rows swapped", [&] { list.SwapRows(0, 4); }},
        {"a row deleted", [&] { list.DeleteRow(1); }},
        {"a row duplicated", [&] { list.DuplicateRow(2, 0); }},
        {"selection inverted", [&] { list.InvertSelection(); }},
        {"selected rows removed", [&] { list.RemoveSelectedRows(); }},
        {"all selected", [&] { list.SelectAllRows(true); }},
        {"one deselected", [&] { list.DeselectRow(list.GetRowCount() - 1); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // From the end, then from the top: the remembered count is walked both ways.
        std::vector<int> asked;
        for (int row = list.GetRowCount(); row >= 0; --row)
            asked.push_back(row);
        for (int row = 0; row <= list.GetRowCount(); ++row)
            asked.push_back(row);
        // The expected count is a brute-force tally of the selected rows above the asked row.
        // Asking at row == count covers every row.
        for (int row : asked) {
            int expected = 0;
            for (int above = 0; above < row; ++above)
                expected += list.IsRowSelected(above) ? 1 : 0;
            ASSERT_EQ(list.CountSelectedRowsBefore(row), expected) << what << ", row " << row;
        }
    }
}

// Each search whole and in steps of a few rows, which must find what the whole search finds.
TEST(ListSelection, SelectByNamesIgnoresCaseAndMatchesPrefixes)
{
    // The names to search, whether a prefix is enough, whether every match is selected or only
    // each name's first, and the expected selection and smallest and largest matched row.
    struct Case {
        QStringList names;
        bool partial;
        bool allMatches;
        std::vector<int> selected;
        std::pair<int, int> found;
    };
    // Against "IMG_1.jpg", "notes.txt", "img_2.jpg" and "Img", a non-partial "img" and "NOTES.TXT"
    // match rows 3 and 1 as whole names, ignoring case.
    const Case cases[] = {
        {{"img"}, true, true, {0, 2, 3}, {0, 3}},
        {{"img", "NOTES.TXT"}, false, false, {1, 3}, {1, 3}},
        {{"img"}, true, false, {0}, {0, 0}},  // the first match alone
        {{"zzz"}, true, true, {}, {-1, -1}},
        {{}, true, true, {}, {-1, -1}},
        // Names of several lengths, each finding its own first row; one name twice finds one row.
        {{"NO", "img_2", "i", "no"}, true, false, {0, 1, 2}, {0, 2}},
        {{"img_1.JPG", "IMG", "img"}, false, true, {0, 3}, {0, 3}},
    };
    for (const Case& c : cases) {
        // Budget 0 runs SelectByNames in one call. Budgets 1 and 3 are rows per SelectByNamesStep
        // call, with the cursor keeping progress and the smallest and largest row found; ten steps
        // bound a loop that would never end.
        for (const int budget : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << c.names.join(u',').toStdString() << ", rows a step " << budget);
            CShellListModel list;
            AddRows(list, {{"IMG_1.jpg", false}, {"notes.txt", false}, {"img_2.jpg", false}, {"Img", false}});
            std::pair<int, int> found;
            if (budget == 0) {
                found = list.SelectByNames(c.names, c.partial, c.allMatches);
            } else {
                CShellListModel::NameSelectionCursor cursor(c.names, c.partial, c.allMatches);
                int steps = 0;
                while (!list.SelectByNamesStep(cursor, budget))
                    ASSERT_LT(++steps, 10);
                found = {cursor.smallest, cursor.largest};
            }
            EXPECT_EQ(Selected(list), c.selected);
            EXPECT_EQ(found, c.found);
        }
    }
}

// After the swap the rows read c, b, a, and the selection follows "a" to row 2. DuplicateRow(2, 0)
// places a copy of "a" at row 0, giving a, c, b, a. The copy keeps the status text and path but
// has cleared status bits and no selection; an index out of range on either side fails.
TEST(ListRowOperations, SwapAndDuplicate)
{
    CShellListModel list;
    AddRows(list, {{"a", false}, {"b", false}, {"c", false}});
    list.SelectRow(0);
    list.SetItemStatus(0, ItemStatusDone, "done");
    EXPECT_TRUE(list.SwapRows(0, 2));
    EXPECT_EQ(RowNames(list), QStringList({"c", "b", "a"}));
    EXPECT_EQ(Selected(list), std::vector<int>({2})) << "the selection moves with the row";
    EXPECT_FALSE(list.SwapRows(0, 3));

    EXPECT_TRUE(list.DuplicateRow(2, 0));
    EXPECT_EQ(RowNames(list), QStringList({"a", "c", "b", "a"}));
    EXPECT_EQ(list.GetItemStatus(0), 0u) << "status bits start cleared";
    EXPECT_EQ(list.GetCellText(0, ColStatus), "done");
    EXPECT_FALSE(list.IsRowSelected(0));
    EXPECT_EQ(list.GetItemFullPath(0), list.GetItemFullPath(3));
    EXPECT_FALSE(list.DuplicateRow(9, 0));
    EXPECT_FALSE(list.DuplicateRow(0, 9));
}

// A renamed row's "OK" is kept by its done bit alone: a copy of the row, a later failure and a later
// rename still show the right text.
TEST(ListRowOperations, DoneStatusTextFollowsTheRow)
{
    CShellListModel list;
    AddRows(list, {{"a", false}, {"b", false}});
    list.SetItemStatus(0, ItemStatusDone, DoneStatusText());
    EXPECT_EQ(list.GetCellText(0, ColStatus), "OK");
    EXPECT_EQ(list.GetCellText(1, ColStatus), "");

    EXPECT_TRUE(list.DuplicateRow(0, 2));
    EXPECT_EQ(list.GetItemStatus(2), 0u);
    EXPECT_EQ(list.GetCellText(2, ColStatus), "OK");

    // A failure replaces the text, and a later done brings "OK" back.
    list.SetItemStatus(0, ItemStatusFailed, "错误 x");
    EXPECT_EQ(list.GetCellText(0, ColStatus), "错误 x");
    list.SetItemStatus(0, ItemStatusDone, DoneStatusText());
    EXPECT_EQ(list.GetCellText(0, ColStatus), "OK");
}

// Step 2 keeps 10,000 rows and removes 10,000 in as many separate ranges. Step 4000 keeps rows 0,
// 4000, …, 16000 and removes five long ranges. RemoveUnselectedRows returns the count removed, and
// afterwards row 1 is the row numbered step.
TEST(ListRowOperations, RemovalInFewAndManyRanges)
{
    // Enough rows that the removed ones are freed on the disposal thread.
    constexpr int kRows = 20'000;
    for (int step : {2, 4000}) {
        CShellListModel list;
        std::vector<std::unique_ptr<ListItemData>> rows;
        for (int i = 0; i < kRows; ++i)
            rows.push_back(MakeRow(QString::number(i)));
        list.AppendRows(std::move(rows));
        for (int i = 0; i < kRows; i += step)
            list.SelectRow(i);
        const int selected = list.GetSelectedCount();
        EXPECT_EQ(list.RemoveUnselectedRows(), kRows - selected);
        EXPECT_EQ(list.GetRowCount(), selected);
        EXPECT_EQ(list.GetSelectedCount(), selected);
        EXPECT_EQ(list.GetItemName(1), QString::number(step));
    }
}

// Removing every row is done as one model reset rather than a rowsRemoved signal.
TEST(ListRowOperations, RemovingEveryRowEmptiesTheListAtOnce)
{
    CShellListModel list;
    std::vector<std::unique_ptr<ListItemData>> rows;
    for (int i = 0; i < 20'000; ++i)
        rows.push_back(MakeRow(QString::number(i)));
    list.AppendRows(std::move(rows));
    list.SelectAllRows(true);
    int resets = 0;
    int removals = 0;
    QObject::connect(&list, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    QObject::connect(&list, &QAbstractItemModel::rowsRemoved, [&removals] { ++removals; });
    EXPECT_EQ(list.RemoveSelectedRows(), 20'000);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(removals, 0);
    // The list goes on as before, and its rows at its end are freed aside as well.
    AddRows(list, {{"a.txt", false}});
    EXPECT_EQ(RowNames(list), QStringList {"a.txt"});
}

// A new name on row 1 and a new location on row 3 keep those rows; the two rows with neither are
// removed and counted.
TEST(ListRowOperations, ShowOnlyChangedRows)
{
    CShellListModel list;
    AddRows(list, {{"a", false}, {"b", false}, {"c", false}, {"d", false}});
    list.SetItemNewName(1, "B");
    list.SetItemNewLocation(3, "/elsewhere");
    EXPECT_EQ(list.RemoveUnchangedRows(), 2);
    EXPECT_EQ(RowNames(list), QStringList({"b", "d"}));
}

// Selected rows come out in row order, though row 2 was selected first. Modes 1 to 8 give the full
// path, the name, the new name, or name and new name tab-separated, each first without and then
// with its extension. Dropping the extension cuts only the last one, so "archive.tar.gz" gives
// "archive.tar".
TEST(ListRowsText, EveryCopyMode)
{
    CShellListModel list;
    AddRows(list, {{"photo.jpg", false}, {"skip.txt", false}, {"archive.tar.gz", false}});
    list.SetItemNewName(0, "holiday.jpg");
    list.SelectRow(2);
    list.SelectRow(0);
    const struct {
        int mode;
        const char* text;
    } cases[] = {
        {1, "/data/photo\n/data/archive.tar"},
        {2, "/data/photo.jpg\n/data/archive.tar.gz"},
        {3, "photo\narchive.tar"},
        {4, "photo.jpg\narchive.tar.gz"},
        {5, "holiday\narchive.tar"},
        {6, "holiday.jpg\narchive.tar.gz"},
        {7, "photo\tholiday\narchive.tar\tarchive.tar"},
        {8, "photo.jpg\tholiday.jpg\narchive.tar.gz\tarchive.tar.gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list.GetRowsText(c.mode), QString::fromUtf8(c.text)) << c.mode;

    // Mode 9 gives a header line and one tab-separated line per selected row. Length is 11, the
    // size of the new name "holiday.jpg", and the date cells show the hint texts.
    list.DeselectRow(2);
    const QString time = FormatFileTimeForDisplay(0);
    const QString expected =
        "Filename\tParent Folder\tFull Path\tFile Type\tSize\tCreated\tModified\tAccessed\tLength\t"
        "Taken (Original)\tItem Date\tAttributes\tTrack\tStatus\tNew Name\n"
        "photo.jpg\tdata\t/data/photo.jpg\t\t0 \t"
        + time + "\t" + time + "\t" + time
        + "\t11\t设置菜单选项提取 EXIF 数据\tSet menu option to extract Windows File Properties\t\t0\t\tholiday.jpg";
    EXPECT_EQ(list.GetRowsText(9), expected);
    EXPECT_EQ(list.GetRowsText(2), "/data/photo.jpg") << "the full path of mode 9 is that of mode 2";

    // A custom template adds a Custom column to the header. With no selection, mode 9 gives empty
    // text, header and all.
    list.SetCustomTemplate("x");
    EXPECT_TRUE(list.GetRowsText(9).section('\n', 0, 0).endsWith("\tNew Name\tCustom"));
    list.SelectAllRows(false);
    EXPECT_EQ(list.GetRowsText(9), QString());
}

// A copy made a few rows at a time, as the window makes a large one between its events, is the copy
// made at once, with the file URLs of mode 2 beside it.
TEST(ListRowsText, CopyInSlicesIsTheCopyAtOnce)
{
    CShellListModel list;
    AddRows(list, {{"a.txt", false}, {"b c.txt", false}, {"d.txt", false}, {"e.txt", false}});
    for (int row : {0, 1, 3})
        list.SelectRow(row);
    // With one row per call and three selected rows, the first two calls return false and the
    // third finishes, so two slices are counted. Only mode 2 fills the URL buffer, encoding the
    // space as %20 and ending each URL with CRLF.
    for (int mode = 1; mode <= 9; ++mode) {
        CShellListModel::RowsCopyCursor cursor(mode);
        QByteArray text;
        QByteArray uris;
        int slices = 0;
        while (!list.AppendRowsBytes(cursor, text, &uris, 1))
            ++slices;
        EXPECT_EQ(text, list.GetRowsBytes(mode)) << mode;
        EXPECT_EQ(slices, 2) << mode;
        EXPECT_EQ(uris, mode == 2 ? QByteArray("file:///data/a.txt\r\nfile:///data/b%20c.txt\r\nfile:///data/e.txt\r\n")
                                  : QByteArray())
            << mode;
    }
}

// A row placed in the file-system root joins folder and name with one slash, giving "/top.txt".
TEST(ListRowsText, FullPathInTheRootHasOneSeparator)
{
    CShellListModel list;
    auto record = MakeRow("top.txt");
    record->SetFolder(MakePidlItem(PidlItemKind::FileSystemRoot), record->FolderPath(), record->FolderName());
    std::vector<std::unique_ptr<ListItemData>> rows;
    rows.push_back(std::move(record));
    list.AppendRows(std::move(rows));
    EXPECT_EQ(list.GetItemFullPath(0), "/top.txt");
}
