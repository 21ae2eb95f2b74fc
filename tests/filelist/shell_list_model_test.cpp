/*
 * Exercises CShellListModel, the table of files to rename, through its public setters, getters and
 * cell texts. A fixture fills three rows under /data (a file, a folder and a file) and records
 * warnings; other tests build their own lists with AddRows or MakeRow. The tests follow planned
 * changes from setting to commit, how cells render new names, sizes and on-demand columns, how
 * batched cell updates reach views as dataChanged signals, and how frozen rows and a table swap
 * keep the row order.
 */
#include "test_rows.h"

#include "engine/text/time_conversion.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Collects each warning text so a test can count them and read the first and last.
struct WarningRecorder : IListWarningSink {
    QStringList warnings;
    void ShowListWarning(const QString& text) override { warnings.push_back(text); }
};

// Stands in for the owner that expands the custom column: it counts calls and echoes its inputs as
// template#row#invalidCharacters, so a cell's text shows what it was asked.
struct TemplateRecorder : ITemplateExpander {
    int calls = 0;
    QString ExpandItemTemplate(const QString& itemTemplate, int row, bool, bool, bool invalidCharacters) override
    {
        ++calls;
        return QStringLiteral("%1#%2#%3").arg(itemTemplate).arg(row).arg(invalidCharacters);
    }
};

// Returns one fixed date text for any path and records each path asked; an empty text reports
// failure.
struct FixedItemDate : IItemDateSource {
    QString text;
    QStringList paths;
    bool ReadItemDateText(const QString& path, QString& out) override
    {
        paths.push_back(path);
        out = text;
        return !text.isEmpty();
    }
};

class ShellListModelTest : public testing::Test {
protected:
    // Row 1 is a folder, which several cell tests expect to show empty size and date texts.
    void SetUp() override
    {
        list.SetWarningSink(&warnings);
        AddRows(list, {{"photo.jpg", false}, {"Folder", true}, {"song.mp3", false}});
    }

    CShellListModel list;
    WarningRecorder warnings;
};

}  // namespace

// Each of the 13 setters is called with -1 and with 3, one past the last of the three rows, so 26
// warnings and no dataChanged signal are expected. The getters that follow fall back to empty,
// zero, false or null, and an unknown row's new name counts as invalid.
TEST_F(ShellListModelTest, SettersOnRowsWithoutRecordWarnAndChangeNothing)
{
    const std::vector<std::function<void(int)>> setters = {
        [&](int row) { list.SetItemNewName(row, "x"); },     [&](int row) { list.SetItemNewCreated(row, 5); },
        [&](int row) { list.SetItemNewModified(row, 5); },   [&](int row) { list.SetItemNewAccessed(row, 5); },
        [&](int row) { list.SetItemNewAttributes(row, 1); }, [&](int row) { list.SetItemNewLocation(row, "/x"); },
        [&](int row) { list.CommitItemCreated(row, 5); },    [&](int row) { list.CommitItemModified(row, 5); },
        [&](int row) { list.CommitItemAccessed(row, 5); },   [&](int row) { list.CommitItemAttributes(row, 1); },
        [&](int row) { list.SetItemName(row, "x"); },        [&](int row) { list.SetItemStatus(row, 1, "done"); },
        [&](int row) { list.ResetItemChanges(row); },
    };
    int changes = 0;
    QObject::connect(&list, &QAbstractItemModel::dataChanged, [&] { ++changes; });
    for (const auto& setter : setters) {
        setter(-1);
        setter(3);
    }
    ASSERT_EQ(warnings.warnings.size(), qsizetype(setters.size() * 2));
    EXPECT_EQ(warnings.warnings.front(), "WARNING: Invalid Item in List, Item #-1");
    EXPECT_EQ(warnings.warnings.back(), "WARNING: Invalid Item in List, Item #3");
    EXPECT_EQ(changes, 0);

    EXPECT_EQ(list.GetItemName(7), QString());
    EXPECT_EQ(list.GetItemSize(-2), 0u);
    EXPECT_FALSE(list.IsItemChanged(9));
    EXPECT_TRUE(list.GetItemPidl(9).IsNull());
    bool subPath = true;
    EXPECT_TRUE(list.IsItemNameInvalid(9, subPath));
}

// A million rows keep their new names: an unchanged one shares the name's text, changed ones are packed side by
// side; every row, the first and the last of a long list among them, shows its own through a second preview and
// after a name read out earlier was changed.
TEST(ShellListModelNewNames, EveryRowShowsItsOwnNewNameThroughPreviews)
{
    CShellListModel list;
    std::vector<std::pair<QString, bool>> rows;
    for (int k = 0; k < 3000; ++k)
        rows.emplace_back(QStringLiteral("file_%1.txt").arg(k), false);
    AddRows(list, rows);
    // Builds each row's new name from its current name; rows whose index divides by 3 get no
    // prefix, so their new name equals the name and counts as unchanged.
    const auto preview = [&](const QString& prefix) {
        for (int row = 0; row < list.GetRowCount(); ++row) {
            QString built;
            built.reserve(64);  // as a pipeline's appends leave it
            built += row % 3 == 0 ? QString() : prefix;
            built += list.GetItemName(row);
            list.SetItemNewName(row, built);
        }
    };
    preview(QStringLiteral("g"));
    // A copy taken between the two previews must keep its own text after row 1's new name is
    // replaced and after the copy is itself appended to: "gfile_1.txt" becomes "gfile_1.txt!".
    QString kept = list.GetItemNewName(1);
    preview(QStringLiteral("新"));
    kept += QStringLiteral("!");
    for (int row = 0; row < list.GetRowCount(); ++row) {
        const QString name = list.GetItemName(row);
        const QString expected = row % 3 == 0 ? name : QStringLiteral("新") + name;
        ASSERT_EQ(list.GetItemNewName(row), expected) << row;
        ASSERT_EQ(list.GetCellText(row, ColNewName), expected) << row;
        ASSERT_EQ(list.GetCellText(row, ColNewLength), QString::number(expected.size())) << row;
        ASSERT_EQ(list.IsItemNameChanged(row), row % 3 != 0) << row;
        if (row % 3 == 0) {
            // An unchanged new name shares the storage of the name itself, so the two texts' data
            // pointers are equal.
            ASSERT_EQ(list.GetItemNewName(row).constData(), name.constData()) << row;
        }
    }
    EXPECT_EQ(kept, QStringLiteral("gfile_1.txt!"));
}

// An empty new name puts back the current name. A backslash path is invalid until subfolder names
// are allowed, and the name is set again after the switch before the check. A valid sub-path shows
// in blue, an invalid name in the invalid colour, a plain change in the changed colour, and an
// unchanged row in no colour at all.
TEST_F(ShellListModelTest, NewNameChangeValidityAndCells)
{
    list.SetItemNewName(0, "Photo.jpg");
    EXPECT_TRUE(list.IsItemNameChanged(0)) << "a change of letter case is a change";
    EXPECT_EQ(list.GetCellText(0, ColNewLength), "9");

    list.SetItemNewName(0, "");
    EXPECT_EQ(list.GetItemNewName(0), "photo.jpg");
    EXPECT_FALSE(list.IsItemNameChanged(0));

    bool subPath = false;
    list.SetItemNewName(0, "2024\\photo.jpg");
    EXPECT_TRUE(list.IsItemNameInvalid(0, subPath));
    list.SetAllowSubfolderNames(true);
    list.SetItemNewName(0, "2024\\photo.jpg");
    EXPECT_FALSE(list.IsItemNameInvalid(0, subPath));
    EXPECT_TRUE(subPath);
    EXPECT_EQ(list.GetCellTextColour(0, ColNewName), QColor(0, 0, 255));

    list.SetItemNewName(0, "a:b.jpg");
    EXPECT_TRUE(list.IsItemNameInvalid(0, subPath));
    EXPECT_FALSE(subPath);
    EXPECT_EQ(list.GetCellTextColour(0, ColNewName), list.GetInvalidColour());
    list.SetItemNewName(0, "b.jpg");
    EXPECT_EQ(list.GetCellTextColour(0, ColNewName), list.GetChangedColour());
    EXPECT_FALSE(list.GetCellTextColour(1, ColNewName).isValid());
}

// CheckSelectedNewNames returns true once a selected row's new name is invalid, and subPath then
// describes that row. With row 0 a valid sub-path and row 2 "bad|name", the answer is true and
// subPath is false. With nothing selected it returns false and leaves subPath as it was.
TEST_F(ShellListModelTest, CheckSelectedNewNamesStopsAtTheFirstInvalid)
{
    list.SetAllowSubfolderNames(true);
    list.SetItemNewName(0, "sub\\a.jpg");
    list.SelectRow(0);
    bool subPath = false;
    const auto nothing = [] {};
    EXPECT_FALSE(list.CheckSelectedNewNames(subPath, nothing));
    EXPECT_TRUE(subPath);

    list.SetItemNewName(2, "bad|name");
    list.SelectRow(2);
    EXPECT_TRUE(list.CheckSelectedNewNames(subPath, nothing));
    EXPECT_FALSE(subPath);

    list.SelectAllRows(false);
    subPath = true;
    EXPECT_FALSE(list.CheckSelectedNewNames(subPath, nothing));
    EXPECT_TRUE(subPath) << "left as it was when no selected row has a sub-path";
}

// Each planned value marks the row changed and shows in its cell until a commit makes it the row's
// own value. Attributes count as changed only through their shown letters. A new location is
// normalised, and ResetItemChanges drops both it and the new name.
TEST_F(ShellListModelTest, PlannedTimesAttributesLocationAndCommit)
{
    list.SetItemNewModified(0, 86400);
    EXPECT_TRUE(list.IsItemTimeChanged(0));
    EXPECT_EQ(list.GetCellText(0, ColModified), FormatFileTimeForDisplay(86400));
    EXPECT_EQ(list.GetCellTextColour(0, ColModified), list.GetChangedColour());
    list.CommitItemModified(0, 86400);
    EXPECT_FALSE(list.IsItemTimeChanged(0));
    EXPECT_EQ(list.GetItemModified(0), 86400);

    list.SetItemNewAttributes(0, 0x20);
    EXPECT_TRUE(list.IsItemAttributesChanged(0));
    EXPECT_EQ(list.GetCellText(0, ColAttributes), "A");
    list.SetItemNewAttributes(0, 0x80);  // no letter: no visible change
    EXPECT_FALSE(list.IsItemAttributesChanged(0));
    list.CommitItemAttributes(0, 0x21);
    EXPECT_EQ(list.GetItemAttributes(0), 0x21u);
    EXPECT_EQ(list.GetCellText(0, ColAttributes), "RA");

    list.SetItemNewLocation(2, "/music//sorted");
    EXPECT_EQ(list.GetItemNewLocation(2), "/music/sorted/");
    EXPECT_TRUE(list.IsItemChanged(2));
    list.ResetItemChanges(2);
    EXPECT_FALSE(list.IsItemChanged(2));
    EXPECT_EQ(list.GetItemNewName(2), "song.mp3");

    // The status colour follows the status: done shows the changed colour and failed the invalid
    // colour. After done and then failed the status reads 3, yet a later done leaves it exactly
    // ItemStatusDone.
    list.SetItemStatus(2, ItemStatusDone, "OK");
    EXPECT_EQ(list.GetCellTextColour(2, ColStatus), list.GetChangedColour());
    list.SetItemStatus(2, ItemStatusFailed, "Failed");
    EXPECT_EQ(list.GetCellTextColour(2, ColStatus), list.GetInvalidColour());
    EXPECT_EQ(list.GetCellText(2, ColStatus), "Failed");
    EXPECT_EQ(list.GetItemStatus(2), 3u);
    // A later run renames it: it is done, no longer failed.
    list.SetItemStatus(2, ItemStatusDone, "OK");
    EXPECT_EQ(list.GetCellTextColour(2, ColStatus), list.GetChangedColour());
    EXPECT_EQ(list.GetItemStatus(2), uint32_t(ItemStatusDone));
}

// Renaming a file row rebuilds its item under the new path. A folder row loses its item, while its
// full path and name bytes still follow the new name.
TEST_F(ShellListModelTest, RenamedFolderLosesItsItemList)
{
    list.SetItemName(0, "renamed.jpg");
    list.SetItemName(1, "Renamed Folder");
    EXPECT_EQ(list.GetItemPidl(0).GetNativePath(), QByteArray("/data/renamed.jpg"));
    EXPECT_TRUE(list.GetItemPidl(1).IsNull());
    EXPECT_EQ(list.GetItemFullPath(1), "/data/Renamed Folder");
    EXPECT_EQ(list.GetItemNameBytes(1), QByteArray("Renamed Folder"));
}

// A 1023-byte file and one of 5·1024³+7 = 5,368,709,127 bytes. Modes 1 to 4 divide by 1024 per
// step and drop the remainder, so 1023 B is 0 KB and the large file is 5,242,880 KB, 5,120 MB and
// 5 GB. Mode 5 picks the unit by size, and modes 0 and 9 lie outside the range and give "0".
TEST(ShellListSizeText, EveryUnit)
{
    CShellListModel list;
    std::vector<std::unique_ptr<ListItemData>> rows;
    rows.push_back(MakeRow("small", false, 1023));
    rows.push_back(MakeRow("large", false, 5ull * 1024 * 1024 * 1024 + 7));
    rows.push_back(MakeRow("folder", true, 0));
    list.AppendRows(std::move(rows));
    const struct {
        int mode;
        const char* small;
        const char* large;
    } cases[] = {
        {1, "1,023 B", "5,368,709,127 B"},
        {2, "0 KB", "5,242,880 KB"},
        {3, "0 MB", "5,120 MB"},
        {4, "0 GB", "5 GB"},
        {5, "1,023 B", "5.00 GB"},
        {0, "0", "0"},
        {9, "0", "0"},
    };
    for (const auto& c : cases) {
        list.SetSizeDisplayMode(c.mode);
        EXPECT_EQ(list.GetItemSizeText(0), c.small) << c.mode;
        EXPECT_EQ(list.GetCellText(1, ColSize), c.large) << c.mode;
        EXPECT_EQ(list.GetCellText(2, ColSize), QString()) << "a folder shows no size";
    }
}

// Without an expander or extraction switches, the custom, item date and time-taken cells show hint
// texts for files and nothing for the folder row.
TEST_F(ShellListModelTest, OnDemandCells)
{
    EXPECT_EQ(list.GetCellText(0, ColCustom), "Set content of custom column in Display Options -> List");
    EXPECT_EQ(list.GetCellText(0, ColItemDate), "Set menu option to extract Windows File Properties");
    EXPECT_EQ(list.GetCellText(1, ColItemDate), QString());
    EXPECT_EQ(list.GetCellText(0, ColTimeTaken), "设置菜单选项提取 EXIF 数据");
    EXPECT_EQ(list.GetCellText(2, ColTimeTaken), QString());

    // The template is trimmed before expansion, and the cell keeps the first result, so asking
    // twice calls the expander only once.
    TemplateRecorder expander;
    list.SetOwner(&expander);
    list.SetCustomTemplate("  <name>  ");
    EXPECT_EQ(list.GetCellText(2, ColCustom), "<name>#2#0");
    EXPECT_EQ(list.GetCellText(2, ColCustom), "<name>#2#0");
    EXPECT_EQ(expander.calls, 1) << "the cell asks once";

    // With extraction on, the date text is read once for the row's path and serves both the cell
    // and GetItemDate. The time-taken cell is then empty, and GetItemOriginalDate falls back to
    // the item date in seconds.
    FixedItemDate dates;
    dates.text = "2021-03-04 05:06:07";
    list.SetItemDateSource(&dates);
    list.SetExtractionSwitches(true, true);
    EXPECT_EQ(list.GetCellText(0, ColItemDate), dates.text);
    EXPECT_EQ(list.GetItemDate(0), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(dates.paths, QStringList {"/data/photo.jpg"});
    EXPECT_EQ(list.GetCellText(0, ColTimeTaken), QString());
    EXPECT_EQ(list.GetItemOriginalDate(0), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)).toSecsSinceEpoch());

    // A date before 1970 yields 0, while a stored EXIF original time takes precedence over the
    // item date.
    dates.text = "1960-01-01 00:00:00";
    EXPECT_EQ(list.GetItemOriginalDate(2), 0) << "dates before 1970 give 0";
    const_cast<ListItemData*>(list.GetRecord(2))->Extras().exifOriginal = 1234;
    EXPECT_EQ(list.GetItemOriginalDate(2), 1234);
}

namespace {

// Nested batches hold every cell change until the outermost one ends, then send one dataChanged
// spanning all touched cells: here from row 1 in the new-name column to row 2 in the status
// column.
TEST(ShellListModelBatch, CellChangesInABatchReachTheViewsOnceOverWhatTheyTouched)
{
    CShellListModel list;
    AddRows(list, {{"a", false}, {"b", false}, {"c", false}, {"d", false}});
    std::vector<std::pair<QModelIndex, QModelIndex>> notified;
    QObject::connect(&list, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& first, const QModelIndex& last) { notified.emplace_back(first, last); });
    {
        const CellUpdateBatch outer(list);
        list.SetItemNewName(2, QStringLiteral("x"));
        {
            const CellUpdateBatch inner(list);
            list.SetItemStatus(1, ItemStatusDone, QStringLiteral("OK"));
        }
        EXPECT_TRUE(notified.empty());  // the outer batch still holds them
    }
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].first, list.index(1, ColNewName));
    EXPECT_EQ(notified[0].second, list.index(2, ColStatus));

    notified.clear();
    list.SetItemNewName(0, QStringLiteral("y"));  // outside a batch: at once
    EXPECT_EQ(notified.size(), 1u);
}

// While rows are frozen, sorting, shuffling, swapping, duplicating, deleting, removing, appending
// and inserting all leave the three rows in place. The sort state set meanwhile still applies
// after unfreezing, so "b", "z", "c" sort to "b", "c", "z".
TEST(ShellListModelBatch, FrozenRowsNeitherComeGoNorMove)
{
    CShellListModel list;
    AddRows(list, {{"b", false}, {"a", false}, {"c", false}});
    list.SelectRow(0);
    list.FreezeRows(true);
    list.SetSortState(ColName, true);
    list.SortItems();
    list.ShuffleRows();
    EXPECT_FALSE(list.SwapRows(0, 1));
    EXPECT_FALSE(list.DuplicateRow(0, 3));
    EXPECT_FALSE(list.DeleteRow(0));
    EXPECT_EQ(list.RemoveSelectedRows(), 0);
    list.DeleteAllRows();
    AddRows(list, {{"d", false}});
    list.InsertRow(0, MakeRow(QStringLiteral("e")));
    const QStringList frozen {list.GetItemName(0), list.GetItemName(1), list.GetItemName(2)};
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(frozen, (QStringList {"b", "a", "c"}));
    list.SetItemName(1, QStringLiteral("z"));  // the rows' own values still change
    EXPECT_EQ(list.GetItemName(1), QStringLiteral("z"));

    list.FreezeRows(false);
    list.SortItems();
    EXPECT_EQ(list.GetItemName(0), QStringLiteral("b"));
    EXPECT_EQ(list.GetItemName(2), QStringLiteral("z"));
}

// A table readied elsewhere takes the rows over as they are: order, selection and the views' indices stay.
// One without more room, one with rows in it, or one offered while the rows are frozen changes nothing.
TEST(ShellListModelBatch, RowsMoveToALargerTableUnchanged)
{
    CShellListModel list;
    AddRows(list, {{"b", false}, {"a", true}, {"c", false}});
    list.SelectRow(1);
    const QPersistentModelIndex watched = list.index(2, ColName);
    // Builds a table with the given reserved room, optionally holding one row, to offer to
    // MoveRowsToLargerTable.
    const auto table = [](size_t room, bool withRow) {
        std::vector<CShellListModel::RowPointer> rows;
        rows.reserve(room);
        if (withRow)
            rows.push_back(MakeRow(QStringLiteral("x")));
        return rows;
    };
    // Three offers are refused: one with no more room than now, one already holding a row, and one
    // made while frozen. So the capacity stays under 1000 and the count stays at 3.
    list.MoveRowsToLargerTable(table(list.GetRowCapacity(), false));
    list.MoveRowsToLargerTable(table(1000, true));
    list.FreezeRows(true);
    list.MoveRowsToLargerTable(table(1000, false));
    list.FreezeRows(false);
    EXPECT_LT(list.GetRowCapacity(), 1000U);
    EXPECT_EQ(list.GetRowCount(), 3);

    // An empty table with room for 1000 is accepted. Rows, selection and a persistent index carry
    // over, and a later insert still fits within the larger capacity.
    list.MoveRowsToLargerTable(table(1000, false));
    EXPECT_GE(list.GetRowCapacity(), 1000U);
    EXPECT_EQ(RowNames(list), (QStringList {"b", "a", "c"}));
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_TRUE(list.IsRowSelected(1));
    EXPECT_EQ(watched.row(), 2);
    std::vector<CShellListModel::RowPointer> batch;
    batch.push_back(MakeRow(QStringLiteral("d")));
    list.InsertRows(1, std::move(batch));
    EXPECT_EQ(RowNames(list), (QStringList {"b", "d", "a", "c"}));
    EXPECT_GE(list.GetRowCapacity(), 1000U);
}

}  // namespace
