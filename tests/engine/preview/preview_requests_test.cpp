#include "preview_test_support.h"

#include "filelist/model/list_mutex.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace {

void ServeEvents()
{
    QCoreApplication::sendPostedEvents();
}

// Serves events until the host has seen `runs` runs; only a guard against a hang limits the wait.
void ServeEventsUntil(const FakePreviewHost& host, int runs)
{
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
