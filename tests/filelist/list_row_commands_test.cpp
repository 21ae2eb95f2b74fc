/*
 * Tests ListRowCommands, which runs row commands on a CShellListCtrl's model and reaches the rest
 * of the program only through the IListCommandHost it is given. FakeHost stands in for that host:
 * it counts confirmations, count updates and reposts, records status texts, and can report the
 * listing as busy or Escape as pressed after a set number of checks. Each test starts from four
 * unselected rows, alpha.jpg, beta.jpg, Gamma.txt and delta.txt, in that order.
 */
#include "test_rows.h"

#include "filelist/list_row_commands.h"
#include "filelist/model/list_mutex.h"
#include "filelist/shell_list_ctrl.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

struct FakeHost : IListCommandHost {
    bool busy = false;
    bool answerOk = true;
    int confirmations = 0;
    int countUpdates = 0;
    int reposts = 0;
    // -1 never reports Escape; n reports it once, on check n+1.
    int escapeAfterChecks = -1;  // Escape goes down after that many checks
    QStringList statuses;

    bool IsListingBusy() const override { return busy; }
    void SetStatusMessage(const QString& text) override { statuses.push_back(text); }
    void UpdateItemCounts() override { ++countUpdates; }
    bool ConfirmRemoveFromList(const QString&) override
    {
        ++confirmations;
        return answerOk;
    }
    // With 2: the first check tests 2 and leaves 1, the second tests 1 and leaves 0, the third
    // tests 0, reports true and leaves -1, and every later check is false.
    bool IsEscapePressed() override { return escapeAfterChecks >= 0 && escapeAfterChecks-- == 0; }
    void WaitForEscapeRelease() override { }
    void PostSelectAllRecomputeAndShowAffected() override { ++reposts; }
};

class CommandsTest : public testing::Test {
protected:
    void SetUp() override
    {
        AddRows(view.Model(), {{"alpha.jpg", false}, {"beta.jpg", false}, {"Gamma.txt", false}, {"delta.txt", false}});
    }

    CShellListModel& List() { return view.Model(); }

    CShellListCtrl view;
    FakeHost host;
    // The members are built in declaration order, so view and host exist before commands takes
    // references to them.
    ListRowCommands commands {view, host};
};

}  // namespace

TEST_F(CommandsTest, RemovalAsksUntilAnsweredOk)
{
    List().SelectRow(0);
    // While the answer is no, nothing is removed.
    host.answerOk = false;
    commands.RemoveSelectedRows();
    EXPECT_EQ(List().GetRowCount(), 4);
    host.answerOk = true;
    commands.RemoveSelectedRows();
    // No third confirmation: once a removal has been answered OK, beta.jpg goes without another
    // question.
    List().SelectRow(0);
    commands.RemoveSelectedRows();
    EXPECT_EQ(host.confirmations, 2);
    EXPECT_EQ(RowNames(List()), QStringList({"Gamma.txt", "delta.txt"}));
}

TEST_F(CommandsTest, MovesAtTheEdgesDoNothing)
{
    List().SelectRow(0);
    // Row 0 is already at the top, so ToTop and Up leave the order as it is.
    commands.MoveSelected(RowMove::ToTop);
    commands.MoveSelected(RowMove::Up);
    EXPECT_EQ(List().GetItemName(0), "alpha.jpg");
    // From the top, ToBottom exchanges the selected row with the last one, as the expected order
    // shows, and a further Down at the bottom does nothing.
    commands.MoveSelected(RowMove::ToBottom);
    EXPECT_EQ(RowNames(List()), QStringList({"delta.txt", "beta.jpg", "Gamma.txt", "alpha.jpg"}));
    commands.MoveSelected(RowMove::Down);
    EXPECT_EQ(List().GetItemName(3), "alpha.jpg");
    // SelectRow adds to the selection: alpha.jpg at row 3 stays selected, so the pair is rows 1
    // and 3, and they trade places.
    List().SelectRow(1);
    commands.SwapSelectedPair();
    EXPECT_EQ(RowNames(List()), QStringList({"delta.txt", "alpha.jpg", "Gamma.txt", "beta.jpg"}));
}

TEST_F(CommandsTest, SelectFromClipboardTextByPrefixes)
{
    List().SelectRow(3);
    // Lines split on CRLF and match name prefixes regardless of case: GAMMA picks row 2 and bet
    // picks row 1. The earlier selection of row 3 is dropped, and focus goes to row 1, the first
    // selected row, though its prefix came second.
    commands.SelectFromClipboardText("GAMMA\r\nbet\r\n");
    EXPECT_EQ(List().GetSelectedRows(), std::vector<int>({1, 2}));
    EXPECT_EQ(view.GetFocusRow(), 1);
    // A whole name works as a prefix too, and it replaces the selection instead of adding to it.
    commands.SelectFromClipboardText("alpha.jpg");
    EXPECT_EQ(List().GetSelectedRows(), std::vector<int>({0}));
}

TEST_F(CommandsTest, ShowOnlyAffectedSelectsAllFirst)
{
    // With nothing selected, the command only asks the host to post select-all and recompute, and
    // it leaves the rows alone.
    commands.ShowOnlyAffected();
    EXPECT_EQ(host.reposts, 1);
    EXPECT_EQ(List().GetRowCount(), 4);
    // The posted select-all and recompute happen, then the command comes back.
    commands.SelectAll();
    // A new name that differs only in case still counts, so only that row remains and no second
    // repost is made.
    List().SetItemNewName(2, "gamma.txt");
    commands.ShowOnlyAffected();
    EXPECT_EQ(host.reposts, 1);
    EXPECT_EQ(RowNames(List()), QStringList({"Gamma.txt"}));
    EXPECT_EQ(host.statuses.back(), "完成。");
}

TEST_F(CommandsTest, ClearUnselectedStopsAtEscapeAndRespectsTheLock)
{
    List().SelectRow(3);
    // Rows 0 and 1 pass their checks and go; the third check reports Escape at Gamma.txt, which
    // stays along with the selected delta.txt.
    host.escapeAfterChecks = 2;
    commands.ClearUnselected();
    EXPECT_EQ(RowNames(List()), QStringList({"Gamma.txt", "delta.txt"})) << "stopped at the third row";
    EXPECT_EQ(host.statuses, QStringList({"清除项目...按 ESC 取消。", "已停止"}));

    {
        // While the test holds g_listMutex, neither command touches the rows, so the count stays
        // at 2.
        const std::lock_guard<std::mutex> previewRuns(g_listMutex);
        commands.ClearUnselected();
        commands.ShuffleRows();
    }
    EXPECT_EQ(List().GetRowCount(), 2);
    // While the host reports the listing as busy, ClearList and SelectAll are refused as well.
    host.busy = true;
    commands.ClearList();
    commands.SelectAll();
    EXPECT_EQ(List().GetRowCount(), 2);
    EXPECT_EQ(List().GetSelectedCount(), 1);
    host.busy = false;
    // Once the host is no longer busy, the unselected Gamma.txt goes.
    commands.ClearUnselected();
    EXPECT_EQ(RowNames(List()), QStringList({"delta.txt"}));
}

TEST_F(CommandsTest, CopyPutsTextOnTheClipboard)
{
    QGuiApplication::clipboard()->setText("before");
    commands.CopyRowsToClipboard(4);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before") << "nothing selected, nothing copied";
    // Selected in the order 2 then 0, but copied in row order, one name per line.
    List().SelectRow(2);
    List().SelectRow(0);
    commands.CopyRowsToClipboard(4);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "alpha.jpg\nGamma.txt");
}
