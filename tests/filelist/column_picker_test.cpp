/*
 * Tests the pure functions that reorder columns when one is hidden or shown and that keep a
 * dropped column behind the hidden ones. It then tests the list control that applies them to a
 * real header. The fixture registers eight columns with widths 40 to 47. The tests check the order
 * array, header hiding, remembered widths and the column menu with its commands.
 */
#include "filelist/column_picker_order.h"
#include "filelist/list_column_picker.h"

#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>

#include <gtest/gtest.h>

TEST(ColumnPickerOrder, HideShowAndDropTable)
{
    const std::vector<int> identity = {0, 1, 2, 3, 4, 5, 6, 7};
    // Hiding moves the column to the front of the order. Showing takes it out and inserts it
    // before the first column in the order with a greater index: 3 goes before 5 in {0, 5, 1, 2,
    // 4}, and it goes to the end when no greater index follows.
    EXPECT_EQ(OrderAfterHiding(identity, 6), std::vector<int>({6, 0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(OrderAfterShowing({6, 0, 1, 2, 3, 4, 5, 7}, 6), identity);
    EXPECT_EQ(OrderAfterShowing({0, 5, 1, 2, 4}, 3), std::vector<int>({0, 3, 5, 1, 2, 4}));
    EXPECT_EQ(OrderAfterShowing({3, 0, 1, 2}, 3), std::vector<int>({0, 1, 2, 3})) << "no greater column: at the end";

    const std::vector<bool> visible = {true, true, false, false, true};
    // Hidden 2 and 3 stand in front; column 4 dropped at 0 lands after them.
    EXPECT_EQ(ClampDropPosition({4, 2, 3, 0, 1}, visible, 4, 0), 2);
    // A drop at position 3 already lies behind the hidden columns and is kept.
    EXPECT_EQ(ClampDropPosition({2, 3, 0, 4, 1}, visible, 4, 3), 3);
}

namespace {

class PickerTest : public testing::Test {
protected:
    void SetUp() override
    {
        model.setColumnCount(8);
        for (int column = 0; column < 8; ++column)
            model.setHeaderData(column, Qt::Horizontal, QStringLiteral("C%1").arg(column));
        picker.setModel(&model);
        for (int column = 0; column < 8; ++column) {
            picker.horizontalHeader()->resizeSection(column, 40 + column);
            // As the tests below bear out, the arguments set: whether the column starts shown (all
            // but 7), whether reset shows it (0 to 5), whether the menu may hide it (2 to 7), and
            // its default width.
            picker.RegisterColumn(column, column != 7, column<6, column> 1, 40 + column);
        }
    }

    QStandardItemModel model;
    CListCtrl_Column_Picker picker;
};

}  // namespace

TEST_F(PickerTest, HidingAndShowingKeepOrderAndWidths)
{
    EXPECT_FALSE(picker.IsColumnShown(7)) << "registered hidden";
    EXPECT_TRUE(picker.ShowColumn(6, false));
    EXPECT_EQ(picker.GetColumnOrderArray(), std::vector<int>({6, 0, 1, 2, 3, 4, 5, 7}));
    EXPECT_TRUE(picker.horizontalHeader()->isSectionHidden(6));
    picker.SetColumnWidth(6, 300);
    EXPECT_TRUE(picker.horizontalHeader()->isSectionHidden(6)) << "a hidden column takes no width";
    EXPECT_TRUE(picker.ShowColumn(6, true));
    EXPECT_EQ(picker.GetColumnOrderArray(), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    // Showing restores the width the column had before it was hidden, 46 from the fixture, not the
    // 300 set while it was hidden.
    EXPECT_EQ(picker.horizontalHeader()->sectionSize(6), 46);

    EXPECT_FALSE(picker.ShowColumn(0, false)) << "column 0 may not be hidden";
    EXPECT_TRUE(picker.ShowColumn(6, true)) << "showing a shown column";

    picker.horizontalHeader()->resizeSection(3, 4);
    picker.ShowColumn(3, false);
    picker.ShowColumn(3, true);
    // A width of 4 comes back as 10 after hiding and showing, so a near-zero width is not
    // restored.
    EXPECT_EQ(picker.horizontalHeader()->sectionSize(3), 10);
}

TEST_F(PickerTest, MenuListsHideableColumnsThenResetAndShowAll)
{
    QMenu menu;
    ASSERT_TRUE(picker.BuildColumnMenu(menu));
    QStringList texts;
    for (QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? "-" : action->text() + (action->isChecked() ? "*" : ""));
    // Only columns 2 to 7 are listed, checked when shown, followed by a separator, then reset and
    // show all.
    EXPECT_EQ(texts, QStringList({"C2*", "C3*", "C4*", "C5*", "C6*", "C7", "-", "重置", "显示全部"}));

    picker.horizontalHeader()->resizeSection(0, 333);
    // Commands 0 to 7 toggle that column. Commands past the eight columns pick reset (8 + 1) and
    // show all (8 + 2).
    picker.HandleColumnMenuCommand(7);  // show 7
    EXPECT_TRUE(picker.IsColumnShown(7));
    picker.HandleColumnMenuCommand(8 + 1);  // reset
    EXPECT_FALSE(picker.IsColumnShown(6));
    EXPECT_FALSE(picker.IsColumnShown(7));
    EXPECT_TRUE(picker.IsColumnShown(5));
    EXPECT_EQ(picker.horizontalHeader()->sectionSize(0), 333) << "a column that stays visible keeps its width";
    picker.HandleColumnMenuCommand(8 + 2);  // show all
    for (int column = 0; column < 8; ++column)
        EXPECT_TRUE(picker.IsColumnShown(column));
    EXPECT_EQ(picker.horizontalHeader()->sectionSize(6), 46) << "hidden by reset at its default width";
}

TEST_F(PickerTest, DraggedColumnStaysBehindHiddenOnes)
{
    picker.ShowColumn(2, false);
    picker.ShowColumn(3, false);
    QHeaderView* header = picker.horizontalHeader();
    // Column 5 dragged to the front ends up behind hidden 3 and 2, which keep the first places.
    header->moveSection(header->visualIndex(5), 0);
    EXPECT_EQ(picker.GetColumnOrderArray(), std::vector<int>({3, 2, 5, 0, 1, 4, 6, 7}));
}
