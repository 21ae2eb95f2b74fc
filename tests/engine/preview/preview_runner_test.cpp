/*
 * Tests single preview runs made at once through RefreshPreview on a fake host. They check the new
 * names, the numbering state (nextNumber, affectedCount), status messages and item-count updates.
 * Further cases cover Escape, digest reads, planned times, attributes and location, which columns
 * are shown, and a listing that is still running.
 */
#include "preview_test_support.h"

#include "engine/text/attributes.h"
#include "wait_until.h"

namespace {

TEST(PreviewRunTest, NoSelectedRowChangesNothing)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.AddSelectedRows({"a", "b"});
    // With no row selected the run changes no name, keeps the earlier state values, and sends no
    // message or count update.
    host.list.SelectAllRows(false);
    host.runner.State().affectedCount = 7;
    host.runner.State().nextNumber = 9;
    host.runner.RefreshPreview();
    EXPECT_EQ(host.NewNames(), (QStringList {"a", "b"}));
    EXPECT_EQ(host.runner.State().affectedCount, 7);
    EXPECT_EQ(host.runner.State().nextNumber, 9);
    EXPECT_TRUE(host.statusMessages.isEmpty());
    EXPECT_EQ(host.itemCountUpdates, 0);
}

// A run with nothing to plan leaves rows that plan nothing untouched, however many; rows an earlier run
// changed, or an earlier run's error, are taken back all the same.
TEST(PreviewRunTest, NothingToPlanTouchesNoFreshRowAndTakesBackEarlierChanges)
{
    FakePreviewHost host;
    host.AddSelectedRows({"a", "b", "c"});
    int cellNotifications = 0;
    QObject::connect(&host.list, &QAbstractItemModel::dataChanged, [&] { ++cellNotifications; });
    host.runner.RefreshPreview();
    EXPECT_EQ(cellNotifications, 0) << "fresh rows already say what the run would";
    EXPECT_EQ(host.NewNames(), (QStringList {"a", "b", "c"}));
    // Even with no numbering, nextNumber still moves past the three rows, to 4.
    EXPECT_EQ(host.runner.State().nextNumber, 4);
    EXPECT_EQ(host.runner.State().affectedCount, 0);
    EXPECT_EQ(host.statusMessages.last(), QString());
    EXPECT_EQ(host.itemCountUpdates, 1);

    host.criteria = SuffixNumbering();
    host.runner.RefreshPreview();
    ASSERT_EQ(host.NewNames(), (QStringList {"a1", "b2", "c3"}));
    // An error on a row from an earlier run must be cleared when the next run plans nothing.
    host.list.SetItemPreviewError(2, QStringLiteral("an earlier run's error"));
    host.criteria = FakePreviewHost().criteria;
    host.runner.RefreshPreview();
    EXPECT_EQ(host.NewNames(), (QStringList {"a", "b", "c"}));
    EXPECT_FALSE(host.list.IsItemChanged(0));
    EXPECT_EQ(host.list.GetCellText(2, ColStatus), QString());
    EXPECT_EQ(host.runner.State().affectedCount, 0);
    EXPECT_FALSE(host.runner.State().anySelectedAffected);
}

TEST(PreviewRunTest, NumbersOnlySelectedRowsAndLeavesTheNextNumber)
{
    FakePreviewHost host;
    // Traced: start 5, increment 10; the deselected "b" is skipped, giving a5 and c15, and the
    // next number is 25.
    host.criteria = SuffixNumbering(QStringLiteral("5"));
    host.criteria.numbering.increment = QStringLiteral("10");
    host.AddSelectedRows({"a", "b", "c"});
    host.list.DeselectRow(1);
    host.runner.RefreshPreview();
    EXPECT_EQ(host.NewNames(), (QStringList {"a5", "b", "c15"}));
    EXPECT_EQ(host.runner.State().nextNumber, 25);
    EXPECT_EQ(host.runner.State().affectedCount, 2);
    EXPECT_TRUE(host.runner.State().anySelectedAffected);
    EXPECT_EQ(host.statusMessages.first(), QStringLiteral("选择项目...按 ESC 取消。"));
    EXPECT_EQ(host.statusMessages.last(), QString());
    EXPECT_EQ(host.itemCountUpdates, 1);
}

TEST(PreviewRunTest, BreakRestartsWhenTheLeadingCharactersChange)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.criteria.numbering.breakLength = QStringLiteral("3");
    // "abcx" and "ABCy" share their first three characters apart from case, so numbering goes on;
    // "abdz" differs and restarts at 1.
    host.AddSelectedRows({"abcx", "ABCy", "abdz"});
    host.runner.RefreshPreview();
    EXPECT_EQ(host.NewNames(), (QStringList {"abcx1", "ABCy2", "abdz1"}));
    EXPECT_EQ(host.runner.State().nextNumber, 2);
}

TEST(PreviewRunTest, RestartPerFolderCountsTheFirstSubfolderRowAsARestart)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.criteria.numbering.restartPerFolder = true;
    // The folders "y" and "Y" count as one, so "d" continues after "c".
    host.AddSelectedRows({"x/a", "x/b", "y/c", "Y/d"});
    host.runner.RefreshPreview();
    EXPECT_EQ(host.NewNames(), (QStringList {"a1", "b2", "c1", "d2"}));
}

TEST(PreviewRunTest, LettersWithPadTwoStartAtTheFirstTwoLetterValue)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.criteria.numbering.numberType = 36;  // "a-z"
    host.criteria.numbering.padWidth = QStringLiteral("2");
    host.AddSelectedRows({"n", "m"});
    host.runner.RefreshPreview();
    // Pad 2 starts the letters at "aa"; the next number afterwards is 29.
    EXPECT_EQ(host.NewNames(), (QStringList {"naa", "mab"}));
    EXPECT_EQ(host.runner.State().nextNumber, 29);
}

TEST(PreviewRunTest, EscapeStopsAfterTheCurrentRowAndClearsTheSelection)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.AddSelectedRows({"a", "b", "c", "d"});
    // Escape is answered once row 1 has its name, so the run stops after it; the state still
    // counts the two rows done.
    host.keys.escapeDown = [&] { return host.list.IsItemNameChanged(1); };
    host.runner.RefreshPreview();
    // The cleared selection takes the two planned names with it: no row shows a change it would not get.
    EXPECT_EQ(host.NewNames(), (QStringList {"a", "b", "c", "d"}));
    EXPECT_EQ(host.messages, QStringList {QStringLiteral("选择已取消。")});
    EXPECT_EQ(host.list.GetSelectedCount(), 0);
    EXPECT_EQ(host.runner.State().affectedCount, 2);
    EXPECT_EQ(host.runner.State().nextNumber, 3);
}

TEST(PreviewRunTest, DigestsThatCannotBeReadLeaveTheirTagsEmptyAndEndTheRun)
{
    // The rows' files do not exist: their reads aside fail, once each, whether the run waits in steps or at once.
    for (const bool inSteps : {true, false}) {
        SCOPED_TRACE(inSteps);
        FakePreviewHost host;
        host.criteria.add.prefix = QStringLiteral("n-<(hash:md5)>");
        host.AddSelectedRows({"a", "b"});
        if (inSteps) {
            PostRecomputeNames(&host);
            // Waits for both the count update and the end of the run, since digest reads can
            // finish after the names.
            ASSERT_TRUE(WaitUntil([&] { return host.itemCountUpdates > 0 && !host.runner.IsRunning(); }));
        } else {
            host.runner.RefreshPreview();
        }
        EXPECT_EQ(host.NewNames(), (QStringList {"n-a", "n-b"}));
        EXPECT_FALSE(host.list.DigestReads().IsBusy());
    }
}

TEST(PreviewRunTest, PlannedTimesAttributesAndLocationReachTheRows)
{
    FakePreviewHost host;
    host.criteria.special.applyTimestamps = true;
    host.criteria.special.applyAttributes = true;
    host.criteria.attributeChanges = kChangeSetReadOnly;
    host.criteria.modified.mode = RenameCriteria::TimestampChange::FixedTime;
    host.criteria.modified.fixedTime = 1'500'000'000;
    host.criteria.accessed.mode = RenameCriteria::TimestampChange::OtherTime;  // the created time
    host.criteria.newLocation.folder = QStringLiteral("/elsewhere/");
    host.AddSelectedRows({"a"});
    host.runner.RefreshPreview();
    EXPECT_EQ(host.list.GetItemNewName(0), QStringLiteral("a"));
    EXPECT_TRUE(host.list.IsItemAttributesChanged(0));
    EXPECT_TRUE(host.list.IsItemTimeChanged(0));
    EXPECT_EQ(host.list.GetItemNewLocation(0), QStringLiteral("/elsewhere/"));
    EXPECT_EQ(host.runner.State().affectedCount, 1);
    EXPECT_TRUE(host.columns.at(ColModified));
    EXPECT_TRUE(host.columns.at(ColAttributes));
    EXPECT_FALSE(host.columns.at(ColSubfolder));

    // Default criteria with regex switched off plan nothing, so the earlier changes are taken
    // back; a subfolder listing shows the subfolder column.
    host.criteria = RenameCriteria();
    host.criteria.regex.enabled = false;
    host.subfolderListing = true;
    host.runner.RefreshPreview();
    EXPECT_FALSE(host.list.IsItemChanged(0));
    EXPECT_EQ(host.runner.State().affectedCount, 0);
    EXPECT_FALSE(host.runner.State().anySelectedAffected);
    EXPECT_TRUE(host.columns.at(ColSubfolder));
}

TEST(PreviewRunTest, RunningListingDropsTheRequest)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.AddSelectedRows({"a"});
    // A listing that is still running drops the request, so the name stays as it was.
    host.listing = true;
    host.runner.RefreshPreview();
    EXPECT_EQ(host.list.GetItemNewName(0), QStringLiteral("a"));
}

}  // namespace
