/*
 * Checks the limits placed on script runs. A watchdog time limit stops runaway code, with time
 * spent reading files and in blocking alerts not counted. Heap and array-buffer caps end a run
 * without ending the process. A fixed table of per-thread isolates refuses a thread once every
 * slot is taken. A run lock makes a second run wait and then time out, and CancelScriptIsolate
 * stops a slot's run for the rest of its batch. Fixtures change the watchdog limit or the lock
 * timeout in SetUp and restore the defaults in TearDown, so other tests see the normal values.
 */
#include "script_test_support.h"

#include "metadata/digest/hash_cache.h"
#include "script/script_batch.h"
#include "script/script_isolate_table.h"
#include "script/script_run.h"
#include "script/script_state.h"
#include "script/script_watchdog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Runs scripts one after the other in one batch, as a preview does for its rows.
struct BatchRunner {
    // KeepIsolate is the default, so the thread keeps its isolate after the batch ends unless a
    // test asks for ReleaseIsolate.
    explicit BatchRunner(ScriptBatch::AtEnd atEnd = ScriptBatch::AtEnd::KeepIsolate) : batch(atEnd) { }

    ScriptRunOutcome Run(const QString& script)
    {
        ScriptRunOutcome outcome;
        // Each run takes a fresh SampleItem and writes name, extension, location, error and keep
        // straight into the outcome.
        outcome.ok = RunRenameScript(script, SampleItem(), outcome.newName, outcome.newExt, outcome.newLocation,
                                     outcome.error, &outcome.keep);
        return outcome;
    }
    ScriptBatch batch;
};

class ShortTimeLimit : public ::testing::Test {
protected:
    // 300 ms is long enough for a trivial script yet short enough to keep runaway tests quick. The
    // error text prints it as 0.3 seconds.
    void SetUp() override { ScriptWatchdog::SetTimeLimit(300ms); }
    void TearDown() override { ScriptWatchdog::SetTimeLimit(ScriptWatchdog::kDefaultTimeLimit); }
};

TEST_F(ShortTimeLimit, RunawayLoopIsStoppedAndTheNextRunWorks)
{
    BatchRunner runner;
    ASSERT_TRUE(runner.batch.IsReady());
    const ScriptRunOutcome runaway = runner.Run(QStringLiteral("while (true) {}"));
    EXPECT_FALSE(runaway.ok);
    EXPECT_EQ(runaway.error, QStringLiteral("Script stopped: it ran longer than 0.3 seconds."));

    // The stop cannot be caught: the catch block never lets the script go on to set newName and
    // return true.
    const ScriptRunOutcome caught = runner.Run(QStringLiteral("try { for (;;) {} } catch (e) {} newName = 'no'; true"));
    EXPECT_FALSE(caught.ok);

    // The same batch stays usable after two stopped runs.
    const ScriptRunOutcome next = runner.Run(QStringLiteral("newName = 'next'; true"));
    EXPECT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(next.newName, QStringLiteral("next"));
}

TEST_F(ShortTimeLimit, RunawayLibraryCannotBeCaughtByItsIncluder)
{
    QTemporaryDir program;
    ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("js")));
    ASSERT_TRUE(WriteTestFile(program.filePath(QStringLiteral("js/spin.js")), "for (;;) {}"));
    // The variable points library lookup at this test's folder. It is unset again before the
    // expectations, so it does not leak into later tests.
    qputenv("QMK_PROGRAM_DIR", QFile::encodeName(program.path()));
    const ScriptRunOutcome outcome = RunScriptOnce(
        QStringLiteral("try { include('js/spin.js'); } catch (e) {} newName = 'caught'; true"), SampleItem());
    qunsetenv("QMK_PROGRAM_DIR");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, QStringLiteral("Script stopped: it ran longer than 0.3 seconds."));
}

// Reading a file is bounded by its size, not by the script: only the script's own time counts.
TEST_F(ShortTimeLimit, TimeInsideFileReadsDoesNotCount)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.bin"));
    QFile big(path);
    // resize makes a 256 MiB file (1 shifted left by 20 is one MiB) without writing its bytes one
    // by one.
    ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(qint64(256) << 20));
    big.close();
    // Emptying the cache makes every digest really read the file, rather than come back at once
    // from an earlier test.
    ClearHashCache();
    const QString allDigests = QStringLiteral("newName = ['crc32', 'md5', 'sha1', 'sha256', 'keccak', 'sha3']"
                                              ".map(function (t) { return fileProperty('hash:' + t); }).join('-');");
    const ScriptItemInfo item = ItemForFile(folder.path(), QStringLiteral("big"), QStringLiteral("bin"));

    const ScriptRunOutcome digests = RunScriptOnce(allDigests + QStringLiteral("true"), item);
    EXPECT_TRUE(digests.ok) << digests.error.toStdString();
    // Six lowercase hex digests joined by five dashes: crc32 8, md5 32, sha1 40, and sha256,
    // keccak and sha3 64 each, giving 277 characters.
    EXPECT_EQ(digests.newName.size(), 8 + 32 + 40 + 3 * 64 + 5);

    // Emptied again so that the second run spends the same time reading, and only the endless loop
    // after the reads uses up the limit.
    ClearHashCache();
    const ScriptRunOutcome loop = RunScriptOnce(allDigests + QStringLiteral("for (;;) {}"), item);
    EXPECT_FALSE(loop.ok);
    EXPECT_EQ(loop.error, QStringLiteral("Script stopped: it ran longer than 0.3 seconds."));
}

// The heap and the array buffers must fill before the watchdog fires, however loaded the machine is.
class LongTimeLimit : public ::testing::Test {
protected:
    void SetUp() override { ScriptWatchdog::SetTimeLimit(600s); }
    void TearDown() override { ScriptWatchdog::SetTimeLimit(ScriptWatchdog::kDefaultTimeLimit); }
};

// With 600 s allowed, only the memory cap can end this run.
TEST_F(LongTimeLimit, HeapExhaustionStopsTheScriptNotTheProcess)
{
    BatchRunner runner;
    ASSERT_TRUE(runner.batch.IsReady());
    const ScriptRunOutcome bomb =
        runner.Run(QStringLiteral("(function () { var all = []; for (;;) all.push(new Array(100000).fill(1.5)); })()"));
    EXPECT_FALSE(bomb.ok);
    EXPECT_EQ(bomb.error, QStringLiteral("Script stopped: it used more than 256 MB of memory."));

    // The next run in the same batch succeeds, so the isolate survived hitting the heap cap.
    const ScriptRunOutcome next = runner.Run(QStringLiteral("newName = 'after'; true"));
    EXPECT_TRUE(next.ok) << next.error.toStdString();
    EXPECT_EQ(next.newName, QStringLiteral("after"));
}

TEST_F(LongTimeLimit, ArrayBuffersAreCapped)
{
    BatchRunner runner;
    ASSERT_TRUE(runner.batch.IsReady());
    const ScriptRunOutcome bomb =
        runner.Run(QStringLiteral("var kept = []; for (;;) kept.push(new ArrayBuffer(64 * 1024 * 1024));"));
    EXPECT_FALSE(bomb.ok);
    EXPECT_TRUE(bomb.error.startsWith(QStringLiteral("RangeError: Array buffer allocation failed")))
        << bomb.error.toStdString();
    // A run after the failure still succeeds in the same batch.
    EXPECT_TRUE(runner.Run(QStringLiteral("kept = null; true")).ok);
}

// Reads the resident size in KiB from the Linux /proc status file, or gives -1 when the file
// cannot be read or has no VmRSS line. For example, "VmRSS:    123456 kB" skips the six-character
// label, trims to "123456 kB", takes the first word and gives 123456.
long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// What setEnv keeps lives as long as the process, so the loop runs in a process of its own.
// Under a sanitizer the resident memory is mostly the sanitizer's own (shadow memory, freed blocks held in
// quarantine), so only the message tells there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryIsTheProgramsOwn = false;
#else
constexpr bool kResidentMemoryIsTheProgramsOwn = true;
#endif

TEST_F(LongTimeLimit, EndlessSetEnvStopsAtTheMemoryLimit)
{
    // The threadsafe style runs the test body again in a fresh child process, so the isolates and
    // threads made by earlier tests do not come with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each setEnv value is 1 << 22 = 4,194,304 characters. The child exits 0 only if the run
    // stopped at the memory limit and resident memory grew by less than (256 + 128) * 1024 =
    // 393,216 KiB, with the growth check skipped under a sanitizer. The empty pattern accepts any
    // stderr, and the printed line is there to help when the check fails.
    EXPECT_EXIT(
        {
            const long before = ResidentKiB();
            const ScriptRunOutcome filled = RunScriptOnce(
                QStringLiteral("for (var i = 0;; ++i) setEnv('QMK_FILL_' + i, 'x'.repeat(1 << 22));"), SampleItem());
            const long grown = ResidentKiB() - before;
            std::fprintf(stderr, "%s; grew %ld KiB\n", qPrintable(filled.error), grown);
            std::exit(filled.error == QStringLiteral("Script stopped: it used more than 256 MB of memory.")
                              && (grown < (256 + 128) * 1024 || !kResidentMemoryIsTheProgramsOwn)
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Holds threads until released.
class Gate {
public:
    // A one-shot latch: once open it stays open, and notify_all wakes every thread waiting now.
    // Threads that call Wait later return at once.
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // The predicate form covers spurious wakeups and an Open that came before the Wait.
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

TEST(ScriptIsolates, SeventeenthThreadGetsNone)
{
    // The test's own thread holds one isolate already.
    ASSERT_NE(CurrentScriptIsolate(), nullptr);
    Gate release;
    std::vector<std::future<bool>> holders;
    std::vector<std::thread> threads;
    // Slot 0 onward is shared with the test thread's own isolate, so one fewer thread is enough to
    // fill every slot.
    for (int i = 1; i < kScriptIsolateSlots; ++i) {
        std::promise<bool> got;
        holders.push_back(got.get_future());
        // mutable is needed because set_value changes the moved-in promise. Each thread reports
        // whether it got an isolate, then holds it until release opens.
        threads.emplace_back([&release, got = std::move(got)]() mutable {
            got.set_value(CurrentScriptIsolate() != nullptr);
            release.Wait();
        });
    }
    // Waiting on every future makes sure all slots are taken before the extra thread asks for one.
    for (auto& holder : holders)
        EXPECT_TRUE(holder.get());

    // A new thread has no isolate yet and finds the table full, so RunScriptOnce fails with the
    // all-in-use message instead of blocking.
    std::thread([] {
        EXPECT_EQ(CurrentScriptIsolate(), nullptr);
        const ScriptRunOutcome outcome = RunScriptOnce(QStringLiteral("true"), SampleItem());
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, QStringLiteral("No JavaScript engine is free for this thread: all 16 are in use."));
    }).join();

    // When the holder threads end, their slots become free, which the following run relies on.
    release.Open();
    for (auto& thread : threads)
        thread.join();
    std::thread([] {
        const ScriptRunOutcome outcome = RunScriptOnce(QStringLiteral("newName = 'free again'; true"), SampleItem());
        EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    }).join();
}

TEST(ScriptIsolates, ThreadThatReleasedItsIsolateLeavesTheNextHolderOfTheSlotAlone)
{
    Gate released;
    Gate ended;
    int firstSlot = -1;
    // The ASSERT leaves only the lambda. If it fails, the gates never open and the test hangs
    // rather than passing.
    std::thread first([&] {
        ASSERT_NE(CurrentScriptIsolate(), nullptr);
        firstSlot = CurrentScriptIsolateSlot();
        // Giving the isolate back explicitly frees the slot while this thread is still alive.
        ReleaseThreadIsolate();
        released.Open();
        ended.Wait();
    });
    released.Wait();
    // The new thread is given the slot just freed, and the first thread ends while this one holds
    // it. The later checks show that its exit leaves the new holder's isolate and slot untouched.
    std::thread([&] {
        v8::Isolate* isolate = CurrentScriptIsolate();
        EXPECT_NE(isolate, nullptr);
        EXPECT_EQ(CurrentScriptIsolateSlot(), firstSlot);
        // The first thread ends while this one holds the slot it gave back.
        ended.Open();
        first.join();
        EXPECT_EQ(CurrentScriptIsolate(), isolate);
        EXPECT_EQ(CurrentScriptIsolateSlot(), firstSlot);
        const ScriptRunOutcome outcome = RunScriptOnce(QStringLiteral("true"), SampleItem());
        EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
    }).join();
    if (first.joinable())
        first.join();
}

// An alert that waits until the test lets it go, like a message box the user has not closed yet.
class BlockingAlert : public FakeScriptDataProvider {
public:
    // Blocks the running script inside alert() until the test opens closed, after first telling
    // the test through shown that the alert has been reached.
    void ShowAlert(const QString&) override
    {
        shown.Open();
        closed.Wait();
    }
    Gate shown;
    Gate closed;
};

class ShortRunLockWait : public ::testing::Test {
protected:
    // A one-second wait keeps the timeout test short. TearDown restores the default.
    void SetUp() override { SetScriptRunLockTimeout(1s); }
    void TearDown() override { SetScriptRunLockTimeout(kDefaultScriptRunLockTimeout); }
};

TEST_F(ShortRunLockWait, SecondRunWaitsAndTimesOut)
{
    BlockingAlert provider;
    auto first = std::async(std::launch::async, [] {
        return RunScriptOnce(QStringLiteral("alert('wait'); newName = 'first'; true"), SampleItem());
    });
    // From here on the first run is known to hold the run lock, so the second run has to wait for
    // it.
    provider.shown.Wait();

    const auto started = std::chrono::steady_clock::now();
    const ScriptRunOutcome second = RunScriptOnce(QStringLiteral("true"), SampleItem());
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.error, QStringLiteral("Failed acquiring javascript renaming lock. Timeout."));
    // 950 ms rather than the full second leaves room for clock coarseness while still proving the
    // run waited.
    EXPECT_GE(waited, 950ms);

    // The alert kept the first run out of the watchdog's count, so it still finishes.
    auto third = std::async(std::launch::async,
                            [] { return RunScriptOnce(QStringLiteral("newName = 'third'; true"), SampleItem()); });
    // The pause lets the third run start waiting on the lock before the first one is released. It
    // must then get the lock within its one-second wait.
    std::this_thread::sleep_for(200ms);
    provider.closed.Open();
    const ScriptRunOutcome firstOutcome = first.get();
    EXPECT_TRUE(firstOutcome.ok) << firstOutcome.error.toStdString();
    EXPECT_EQ(firstOutcome.newName, QStringLiteral("first"));
    const ScriptRunOutcome thirdOutcome = third.get();
    EXPECT_TRUE(thirdOutcome.ok) << thirdOutcome.error.toStdString();
    EXPECT_EQ(thirdOutcome.newName, QStringLiteral("third"));
}

TEST(ScriptCancel, StopsTheRunningScriptAtOnce)
{
    std::promise<int> slot;
    auto slotKnown = slot.get_future();
    std::promise<int> slotAfterBatch;
    // The worker publishes its slot before looping, so the main thread knows which slot to cancel.
    auto worker = std::async(std::launch::async, [&slot, &slotAfterBatch] {
        std::pair<ScriptRunOutcome, ScriptRunOutcome> outcomes;
        {
            // ReleaseIsolate hands the isolate back when the runner goes out of scope, which makes
            // the slot read -1 afterwards.
            BatchRunner runner(ScriptBatch::AtEnd::ReleaseIsolate);
            slot.set_value(CurrentScriptIsolateSlot());
            outcomes.first = runner.Run(QStringLiteral("for (;;) {}"));
            outcomes.second = runner.Run(QStringLiteral("true"));
        }
        slotAfterBatch.set_value(CurrentScriptIsolateSlot());
        return outcomes;
    });
    const int workerSlot = slotKnown.get();
    ASSERT_GE(workerSlot, 0);
    // The pause gives the worker time to enter the endless loop before it is cancelled.
    std::this_thread::sleep_for(100ms);
    const auto started = std::chrono::steady_clock::now();
    CancelScriptIsolate(workerSlot);
    const auto [spinning, later] = worker.get();
    // The error text tells the cancel from the watchdog; the bound only catches a run that never stopped.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_FALSE(spinning.ok);
    EXPECT_EQ(spinning.error, QStringLiteral("Script stopped: the run was cancelled."));
    // The cancel still applies to the run after it in the same batch, which fails with the same
    // message without running.
    EXPECT_FALSE(later.ok);
    EXPECT_EQ(later.error, QStringLiteral("Script stopped: the run was cancelled."));
    // A listing gives its isolate back when its batch ends; the next batch starts clean.
    EXPECT_EQ(slotAfterBatch.get_future().get(), -1);
}

}  // namespace
