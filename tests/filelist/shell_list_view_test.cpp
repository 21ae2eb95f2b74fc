/*
 * Tests of the list view over the shell list model: selection made in the view shows up in the
 * model, and swaps or removals in the model carry focus and selection along. Sorting a large list
 * runs on a thread and flips the header's indicator. A stepwise name search selects its row and
 * scrolls to it, column layout is read from a profile and written back to it, and a screenshot of
 * changed rows is saved. Each test builds its own view and rows, and the tests that paint are
 * skipped under the thread sanitizer.
 */
#include "test_rows.h"

#include "filelist/shell_list_ctrl.h"
#include "platform/profile_store.h"
#include "wait_until.h"

#include <QHeaderView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Names are zero-padded to six digits, so name order matches row order. Every 50th row is a
// folder, and each size is 1000 plus the row, so row 7 is "IMG_000007.jpg" of size 1007. All rows
// are appended in one batch.
void FillSyntheticRows(CShellListModel& list, int count)
{
    std::vector<std::unique_ptr<ListItemData>> batch;
    batch.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        batch.push_back(MakeRow(QStringLiteral("IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0')), i % 50 == 0, 1000u + i));
    list.AppendRows(std::move(batch));
}

// Qt paints a shown view in bands on its own thread pool, whose locks ThreadSanitizer cannot see: under it, the
// tests that paint are left to the other builds.
#ifdef __SANITIZE_THREAD__
#define SKIP_WHERE_PAINTING_RACES() GTEST_SKIP() << "Qt paints on threads the thread checker cannot follow"
#else
// An empty statement, so the macro still takes its semicolon and reads as a statement in the other
// builds.
#define SKIP_WHERE_PAINTING_RACES() static_cast<void>(0)
#endif

}  // namespace

TEST(ShellListView, HundredThousandRowsAndSelectionFollowsBothWays)
{
    SKIP_WHERE_PAINTING_RACES();
    CShellListCtrl view;
    view.resize(900, 500);
    FillSyntheticRows(view.Model(), 100000);
    view.show();
    view.selectAll();
    // Selecting in the view must reach the model's own selection count.
    EXPECT_EQ(view.Model().GetSelectedCount(), 100000);
    view.clearSelection();
    EXPECT_EQ(view.Model().GetSelectedCount(), 0);

    view.selectionModel()->select(view.model()->index(99999, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(view.Model().GetSingleSelection(), 99999);
    // A drag or shift-click extent replaces the previous one.
    view.selectionModel()->select(QItemSelection(view.model()->index(10, 0), view.model()->index(20, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Current);
    view.selectionModel()->select(QItemSelection(view.model()->index(10, 0), view.model()->index(12, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Current);
    // The 10–20 extent gave way to 10–12, while 99999, selected without Current, stays.
    EXPECT_EQ(view.Model().GetSelectedRows(), std::vector<int>({10, 11, 12, 99999}));
    view.selectionModel()->select(view.model()->index(11, 0), QItemSelectionModel::Toggle);
    EXPECT_EQ(view.Model().GetSelectedRows(), std::vector<int>({10, 12, 99999}));

    view.Model().SelectRow(5);
    // Rows 5, 10, 12 and 99999 go, leaving 100000 - 4 = 99996 rows and nothing selected.
    view.Model().RemoveSelectedRows();
    EXPECT_EQ(view.Model().GetRowCount(), 99996);
    EXPECT_EQ(view.Model().GetSelectedCount(), 0);

    view.SetSortColumn(ColSize, true, true, true);
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // The same call a second time turns ascending into descending.
    view.SetSortColumn(ColSize, true, true, true);
    EXPECT_EQ(view.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder) << "a second click toggles";
    ASSERT_TRUE(WaitUntil([&] { return !view.Model().IsSorting(); })) << "so many rows are ordered on a thread";
    // Row 99999 was removed, so the largest size left is row 99998's, 1000 + 99998.
    EXPECT_EQ(view.Model().GetItemSize(0), 1000u + 99998);
}

TEST(ShellListView, SwapMovesFocusAndSelectionWithTheRow)
{
    CShellListCtrl view;
    AddRows(view.Model(), {{"a", false}, {"b", false}, {"c", false}});
    view.Model().SelectRow(0);
    view.SetFocusRow(0);
    // Row 0's selection and focus must follow it to row 2.
    ASSERT_TRUE(view.SwapRows(0, 2));
    EXPECT_EQ(view.GetFocusRow(), 2);
    EXPECT_EQ(view.Model().GetSelectedRows(), std::vector<int>({2}));
}

// A search in steps ends with the row found selected and in view, its `then` told once, whether or not rows
// moved under it.
TEST(ShellListView, SelectionByNamesInStepsSelectsAndShowsTheRow)
{
    SKIP_WHERE_PAINTING_RACES();
    CShellListCtrl view;
    view.resize(900, 500);
    FillSyntheticRows(view.Model(), 60000);
    view.show();
    std::vector<std::pair<int, int>> told;
    const auto tell = [&told](int first, int last) { told.emplace_back(first, last); };
    view.SelectByNamesInSteps({QStringLiteral("IMG_059990.jpg")}, false, false, true, tell);
    // The last row moves to the top while the search may still run.
    ASSERT_TRUE(view.SwapRows(0, 59999));
    ASSERT_TRUE(WaitUntil([&] { return !view.IsSelectingByNames(); }));
    EXPECT_EQ(view.Model().GetSelectedRows(), std::vector<int>({59990}));
    // The callback ran exactly once, with the found row as both its first and its last value.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>> {{59990, 59990}}));
    EXPECT_LE(view.rowAt(0), 59990);
    // The first and last visible rows bracket row 59990, so it is in view.
    EXPECT_GE(view.rowAt(view.viewport()->height() - 1), 59990);

    view.Model().SelectAllRows(false);
    view.SelectByNamesInSteps({QStringLiteral("nothing.jpg")}, false, false, true, tell);
    ASSERT_TRUE(WaitUntil([&] { return !view.IsSelectingByNames(); }));
    // A name that matches nothing reports (-1, -1) and selects nothing.
    EXPECT_EQ(told.back(), std::make_pair(-1, -1));
    EXPECT_EQ(view.Model().GetSelectedCount(), 0);
}

TEST(ShellListView, ColumnLayoutComesFromAndGoesToTheProfile)
{
    QTemporaryDir temp;
    ProfileStore profile(temp.path() + "/profile.conf");
    // A stored width of 5 is expected to come out as 20.
    profile.writeInteger("Main Window", "Col Name", 5);
    // A stored width of 0 is expected to hide the column.
    profile.writeInteger("Main Window", "Col Size", 0);
    profile.writeInteger("Main Window", "Col SubDir", 120);
    for (int position = 0; position < 16; ++position)  // not a permutation: ignored
        profile.writeInteger("Main Window", QStringLiteral("列 %1").arg(position), 3);
    {
        CShellListCtrl view;
        view.SetupColumns(&profile);
        QHeaderView* header = view.horizontalHeader();
        EXPECT_EQ(header->sectionSize(ColName), 20);
        EXPECT_TRUE(header->isSectionHidden(ColSize));
        EXPECT_FALSE(header->isSectionHidden(ColSubfolder));
        EXPECT_TRUE(header->isSectionHidden(ColType));
        // The column order stays as it was, starting at 0, because the stored order was ignored.
        EXPECT_EQ(view.GetColumnOrderArray().front(), 0);
        view.ShowColumn(ColModified, false);
    }
    // The view is gone after the closing brace, and the profile now holds the hidden column and
    // the new order, while the untouched width 120 stays.
    EXPECT_EQ(profile.integer("Main Window", "Col Modified", -1), 0);
    EXPECT_EQ(profile.integer("Main Window", "Col SubDir", -1), 120);
    EXPECT_EQ(profile.integer("Main Window", "列 0", -1), ColModified);
}

TEST(ShellListView, ScreenshotOfChangeColours)
{
    SKIP_WHERE_PAINTING_RACES();
    CShellListCtrl view;
    view.SetupColumns(nullptr);
    view.resize(760, 220);
    CShellListModel& list = view.Model();
    list.SetAllowSubfolderNames(true);
    // The rows carry a new name, a name with a colon, one with a backslash, a new location with a
    // new time, and a failed status, and two rows are selected, so the grab shows each kind of
    // change.
    AddRows(list, {{"Holiday", true},
                   {"IMG_0001.jpg", false},
                   {"IMG_0002.jpg", false},
                   {"notes.txt", false},
                   {"song.mp3", false},
                   {"unchanged.txt", false}});
    list.SetItemNewName(0, "Holiday 2024");
    list.SetItemNewName(1, "2024-06-01 beach.jpg");
    list.SetItemNewName(2, "bad:name.jpg");
    list.SetItemNewName(3, "archive\\notes.txt");
    list.SetItemNewLocation(4, "/music/sorted");
    list.SetItemNewModified(4, 1700000000);
    list.SetItemStatus(5, ItemStatusFailed, "Failed");
    list.SelectRow(1);
    list.SelectRow(3);
    view.show();
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QStringLiteral(QMK_TEST_OUTPUT_DIR "/filelist_colours.png")));
}
