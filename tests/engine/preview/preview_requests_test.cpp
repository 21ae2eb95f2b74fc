/*
 * Tests how recompute requests for the preview are queued and merged through the Qt event loop.
 * Two posted requests merge into one run. A request made during a run returns at once and runs
 * once afterwards. A request made while g_listMutex is held waits until the lock is free. The
 * debug command traces the first selected row. The last test checks that the rows in view are
 * named first only when no restart of the numbering can change them.
 */
#include "preview_test_support.h"

#include "filelist/model/list_mutex.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <optional>

namespace {

void ServeEvents()
{
    // Delivers the events already posted, without waiting, which is enough for requests posted
    // from this thread.
    QCoreApplication::sendPostedEvents();
}

// Serves events until the host has seen `runs` runs; only a guard against a hang limits the wait.
void ServeEventsUntil(const FakePreviewHost& host, int runs)
{
    // The 30-second deadline only stops a hang from blocking the test run.
    const QDeadlineTimer deadline(30'000);
    while (host.runs < runs && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

TEST(PreviewRequestTest, TwoPostedChangesGiveOneRun)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.AddSelectedRows({"a"});
    PostRecomputeNames(&host);
    PostRecomputeNames(&host);
    ServeEvents();
    EXPECT_EQ(host.runs, 1);
    EXPECT_EQ(host.list.GetItemNewName(0), QStringLiteral("a1"));
}

TEST(PreviewRequestTest, NestedRequestReturnsAtOnceAndRunsOnceAfterwards)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.AddSelectedRows({"a"});
    int nested = 0;
    // duringRun is called inside the run; only its first call requests again, as a re-entered
    // request would.
    host.duringRun = [&] {
        if (nested++ == 0)
            host.runner.RefreshPreview();  // as from a prompt's event loop inside the run
    };
    host.runner.RefreshPreview();
    EXPECT_EQ(host.runs, 1);
    ServeEvents();
    EXPECT_EQ(host.runs, 2);
    ServeEvents();
    EXPECT_EQ(host.runs, 2);
}

TEST(PreviewRequestTest, BusyListKeepsTheRequestUntilItIsFree)
{
    FakePreviewHost host;
    host.criteria = SuffixNumbering();
    host.AddSelectedRows({"a"});
    {
        // Holding the list mutex keeps the request from running; once the lock is released, the
        // event loop must pick it up.
        const std::lock_guard heldByAListCommand(g_listMutex);
        host.runner.RefreshPreview();
        EXPECT_EQ(host.runs, 0);
    }
    ServeEventsUntil(host, 1);
    EXPECT_EQ(host.runs, 1);
    EXPECT_EQ(host.list.GetItemNewName(0), QStringLiteral("a1"));
}

TEST(PreviewRequestTest, DebugCommandTracesTheFirstSelectedRow)
{
    FakePreviewHost host;
    host.AddSelectedRows({"a", "b", "c"});
    // With row 0 deselected the first selected row is 1; with no rows the debug row stays -1 and
    // nothing runs.
    host.list.DeselectRow(0);
    host.runner.OnDebugNewName();
    EXPECT_EQ(host.runner.State().debugRow, 1);
    ServeEvents();
    EXPECT_EQ(host.runs, 1);

    FakePreviewHost empty;
    empty.runner.OnDebugNewName();
    EXPECT_EQ(empty.runner.State().debugRow, -1);
    ServeEvents();
    EXPECT_EQ(empty.runs, 0);
}

}  // namespace

namespace {

// Whether the rows in view (90 to 92 of 100) held their final names once the run in order had done its
// first row: they come first unless a row's number depends on the rows before it.
TEST(PreviewRequestTest, RowsInViewComeFirstWhenNoRestartCanMoveTheirNumbers)
{
    struct Case {
        const char* name;
        QString breakLength;
        bool viewFirst;
    };
    // breakLength "0" means plain numbering, and "1" lets the numbering restart when a name's
    // first character changes.
    for (const Case& c : {Case {"plain numbering", QStringLiteral("0"), true},
                          Case {"numbering that restarts", QStringLiteral("1"), false}}) {
        SCOPED_TRACE(c.name);
        FakePreviewHost host;
        host.criteria = SuffixNumbering();
        host.criteria.numbering.breakLength = c.breakLength;
        QStringList names;
        for (int k = 0; k < 100; ++k)
            names << QStringLiteral("r%1_").arg(k);
        host.AddSelectedRows(names);
        // The visible range is rows 90 to 92.
        host.visibleRows = {90, 92};
        std::optional<QStringList> inViewAfterFirstRow;
        // The Escape hook is polled during the run and serves only as a probe: it never cancels,
        // and it snapshots the rows in view once row 0 has its new name.
        host.keys.escapeDown = [&] {
            if (!inViewAfterFirstRow && host.list.IsItemNameChanged(0)) {
                inViewAfterFirstRow = QStringList {host.list.GetItemNewName(90), host.list.GetItemNewName(91),
                                                   host.list.GetItemNewName(92), host.list.GetItemNewName(1)};
            }
            return false;
        };
        PostRecomputeNames(&host);
        ServeEventsUntil(host, 1);
        const QDeadlineTimer deadline(30'000);
        while (host.runner.IsRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(inViewAfterFirstRow);
        // Row 1 still shows "r1_" in both cases, so the run has not gone on in order; in view come
        // "r90_91" and so on only when nothing can restart.
        const QStringList expected = c.viewFirst ? QStringList {"r90_91", "r91_92", "r92_93", "r1_"}
                                                 : QStringList {"r90_", "r91_", "r92_", "r1_"};
        EXPECT_EQ(*inViewAfterFirstRow, expected);
        EXPECT_EQ(host.list.GetItemNewName(91), QStringLiteral("r91_92"));
        EXPECT_EQ(host.list.GetItemNewName(99), QStringLiteral("r99_100"));
    }
}

}  // namespace
