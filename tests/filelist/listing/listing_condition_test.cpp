/*
 * Tests the script condition of a listing's filter: which items it keeps, how a throw or a compile
 * error is reported, and how cancelling copes with a condition that does not return. ConditionTest
 * builds a.jpg and b.txt, plus a subfolder sub holding c.jpg and d.txt. Condition turns a script
 * into settings that list files only, subfolders included. The last two tests install a
 * ScriptDataProvider whose alert keeps the listing's thread inside native code. That separates a
 * worker that only ends late from one that has to be given up.
 */
#include "listing_test_support.h"

#include "script/script_data_provider.h"
#include "script/script_watchdog.h"
#include "wait_until.h"

#include <QCoreApplication>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

class ConditionTest : public ListingTest {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.jpg", "b.txt", "sub/c.jpg", "sub/d.txt"}) {
            const QString relative = QString::fromUtf8(name);
            // The parent folder is made first: for sub/c.jpg, section(u'/', 0, -2) gives "sub".
            if (relative.contains(u'/'))
                MakeFolder(relative.section(u'/', 0, -2));
            MakeFile(relative);
        }
    }

    static FilterSettings Condition(const QString& condition)
    {
        FilterSettings settings;
        // Folders are entered but not listed, so the results hold only files, sub's files among
        // them.
        settings.folders = false;
        settings.subfolders = true;
        settings.condition = condition;
        return settings;
    }
};

TEST_F(ConditionTest, KeepsTheItemsForWhichTheConditionHolds)
{
    QStringList expected = {"a.jpg", "sub/c.jpg"};
    // Spaces around the condition do no harm, and ext is compared without its dot.
    EXPECT_EQ(ListRoot(Condition(QStringLiteral("  ext == 'jpg'  "))), expected);
    EXPECT_TRUE(m_owner.messages.isEmpty());
}

TEST_F(ConditionTest, FalseListsNothing)
{
    EXPECT_EQ(ListRoot(Condition(QStringLiteral("1 > 2"))), QStringList());
    EXPECT_TRUE(m_owner.messages.isEmpty());
}

TEST_F(ConditionTest, ThrowingConditionIsReportedOnce)
{
    // The condition throws for every item, yet only one report is made.
    EXPECT_EQ(ListRoot(Condition(QStringLiteral("throw 'boom'"))), QStringList());
    ASSERT_EQ(m_owner.messages.size(), 1);
    EXPECT_TRUE(m_owner.messages[0].startsWith(QStringLiteral("Condition Error\r\n\r\n对象: ")));
    EXPECT_TRUE(m_owner.messages[0].contains(QStringLiteral("boom")));
}

TEST_F(ConditionTest, ConditionThatDoesNotCompileEndsTheListingWithOneReport)
{
    // A condition that fails to compile lists nothing and produces exactly one report.
    EXPECT_EQ(ListRoot(Condition(QStringLiteral("(("))), QStringList());
    ASSERT_EQ(m_owner.messages.size(), 1);
    EXPECT_TRUE(m_owner.messages[0].startsWith(QStringLiteral("Condition Error")));
    // The failed compile stays with that listing.
    EXPECT_TRUE(m_listing.GetFilter().compileError.isEmpty());
}

TEST_F(ConditionTest, CancelStopsAnEndlessConditionWithoutAReport)
{
    // Only the cancel may stop it: the watchdog would take far longer than the cancel waits.
    ScriptWatchdog::SetTimeLimit(std::chrono::hours(1));
    // The settings take effect only once applied to the listing, before FillAsync starts.
    Condition(QStringLiteral("while (true) {}")).ApplyTo(m_listing);
    // The cancel may wait up to 30 seconds, far longer than the worker needs to stop once
    // cancelled, so it is not given up here.
    m_listing.SetCancelWaitLimit(std::chrono::seconds(30));
    ASSERT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
    EXPECT_TRUE(m_listing.IsFilling());
    // The cancel succeeds at once: one finish, no report, no rows.
    EXPECT_TRUE(m_listing.CancelFill());
    // The time limit is process-wide, so it is restored before the checks, which may fail and
    // return early.
    ScriptWatchdog::SetTimeLimit(ScriptWatchdog::kDefaultTimeLimit);
    EXPECT_FALSE(m_listing.IsFilling());
    EXPECT_EQ(m_owner.finishedCount, 1);
    EXPECT_TRUE(m_owner.messages.isEmpty()) << m_owner.messages.join('|').toStdString();
    EXPECT_EQ(m_list.GetRowCount(), 0);
}

TEST_F(ConditionTest, SynchronousFillAppliesTheCondition)
{
    FilterSettings settings = Condition(QStringLiteral("ext == 'txt'"));
    settings.ApplyTo(m_listing);
    // A synchronous fill of sub applies the condition as well, leaving only d.txt.
    EXPECT_TRUE(m_listing.Fill(PathToPidl(PathOf("sub")), true, QString()));
    ASSERT_EQ(m_list.GetRowCount(), 1);
    EXPECT_EQ(m_list.GetItemName(0), QStringLiteral("d.txt"));
}

}  // namespace

namespace {

// Holds the listing's thread inside a native call, where no script termination reaches it.
class BlockingAlerts : public ScriptDataProvider {
public:
    // The provider is process-wide, so it is installed only for this object's lifetime.
    BlockingAlerts() { SetScriptDataProvider(this); }
    ~BlockingAlerts() override { SetScriptDataProvider(nullptr); }

    void ShowAlert(const QString&) override
    {
        std::unique_lock lock(mutex);
        entered = true;
        changed.notify_all();
        // The predicate guards against spurious wake-ups; the thread stays here until Release.
        changed.wait(lock, [this] { return released; });
    }
    // The member pointer picks which flag to wait for, entered or released, under the same lock.
    void WaitUntil(bool BlockingAlerts::*flag)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return this->*flag; });
    }
    void Release()
    {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};

// Keeps the listing's thread busy inside a native call until released, as a slow step on a busy machine.
class SpinningAlerts : public ScriptDataProvider {
public:
    SpinningAlerts() { SetScriptDataProvider(this); }
    ~SpinningAlerts() override { SetScriptDataProvider(nullptr); }

    void ShowAlert(const QString&) override
    {
        // Unlike BlockingAlerts, this keeps the thread running, not sleeping, until the test sets
        // released.
        entered = true;
        while (!released)
            spins.fetch_add(1, std::memory_order_relaxed);
    }

    std::atomic<bool> entered {false};
    std::atomic<bool> released {false};
    std::atomic<unsigned> spins {0};
};

TEST_F(ConditionTest, WorkerStillRunningPastTheLimitIsNotGivenUp)
{
    SpinningAlerts alerts;
    Condition(QStringLiteral("alert('x'); true")).ApplyTo(m_listing);
    // 100 ms is much shorter than the wait that follows, so the worker runs well past the limit.
    m_listing.SetCancelWaitLimit(std::chrono::milliseconds(100));
    ASSERT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
    ASSERT_TRUE(WaitUntil([&alerts] { return alerts.entered.load(); }));
    EXPECT_TRUE(m_listing.CancelFill());
    // Forty checks past the limit while it runs, and more once it ended.
    EXPECT_FALSE(WaitUntil([this] { return !m_owner.messages.isEmpty(); }, 1'000));
    // Once released, the worker ends by itself, and the wait that follows finds no fatal report
    // either.
    alerts.released = true;
    EXPECT_FALSE(WaitUntil([this] { return !m_owner.messages.isEmpty(); }, 500));
    EXPECT_TRUE(m_owner.messages.isEmpty()) << m_owner.messages.join('|').toStdString();
}

TEST_F(ConditionTest, WorkerThatDoesNotStopIsGivenUpAndTheListIsUsableAgain)
{
    BlockingAlerts alerts;
    Condition(QStringLiteral("alert('x'); true")).ApplyTo(m_listing);
    m_listing.SetCancelWaitLimit(std::chrono::milliseconds(100));
    ASSERT_TRUE(m_listing.FillAsync(PathToPidl(Root())));
    alerts.WaitUntil(&BlockingAlerts::entered);

    // The cancel returns at once; the box waits for the limit.
    EXPECT_TRUE(m_listing.CancelFill());
    // Nothing is reported yet: the fatal message comes only after the limit has passed.
    EXPECT_TRUE(m_owner.messages.isEmpty());
    EXPECT_EQ(m_owner.finishedCount, 1);
    EXPECT_FALSE(m_listing.IsFilling());

    // The next listing starts meanwhile, and the worker given up never reaches it.
    FilterSettings plain;
    plain.folders = false;
    plain.ApplyTo(m_listing);
    // A fresh owner, so the counts and messages checked below belong to the next listing.
    m_owner = FakeListingOwner();
    ASSERT_TRUE(m_listing.FillAsync(PathToPidl(PathOf("sub"))));
    WaitForFinish();
    ASSERT_TRUE(WaitUntil([this] { return !m_owner.messages.isEmpty(); }));
    // The report about the worker given up reaches the owner of the new listing.
    EXPECT_EQ(m_owner.messages, QStringList {QStringLiteral("Fatal error: thread will be terminated!")});
    EXPECT_EQ(m_owner.finishedCount, 1);
    // Releasing the alert lets the abandoned worker return, and the test waits for it before its
    // objects go away.
    alerts.Release();
    EXPECT_TRUE(CShellListing::WaitForAbandonedWorkers(std::chrono::seconds(30)));
    // Queued rows are delivered first; the names are sorted because their order is not fixed. Only
    // sub's two files appear, so the abandoned worker added nothing.
    QCoreApplication::processEvents();
    QStringList names;
    for (int row = 0; row < m_list.GetRowCount(); ++row)
        names.push_back(m_list.GetItemName(row));
    names.sort();
    EXPECT_EQ(names, (QStringList {"c.jpg", "d.txt"}));
}

}  // namespace
