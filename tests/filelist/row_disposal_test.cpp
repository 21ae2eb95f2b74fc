#include "filelist/model/row_disposal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

struct FreeRecord {
    std::mutex mutex;
    std::condition_variable freed;
    int times = 0;
    std::optional<std::thread::id> thread;
};

// Tells its record on which thread it was freed; a moved-from one tells nothing.
class RecordsItsFree {
public:
    explicit RecordsItsFree(std::shared_ptr<FreeRecord> record) : m_record(std::move(record)) { }
    RecordsItsFree(RecordsItsFree&&) = default;
    ~RecordsItsFree()
    {
        if (!m_record)
            return;
        const std::lock_guard lock(m_record->mutex);
        ++m_record->times;
        m_record->thread = std::this_thread::get_id();
        m_record->freed.notify_all();
    }

private:
    std::shared_ptr<FreeRecord> m_record;
};

}  // namespace

TEST(DisposeAside, ValueIsFreedOnceOnAnotherThread)
{
    auto record = std::make_shared<FreeRecord>();
    DisposeAside(RecordsItsFree(record));
    std::unique_lock lock(record->mutex);
    // The limit only ends a test whose value is never freed.
    ASSERT_TRUE(record->freed.wait_for(lock, std::chrono::minutes(1), [&] { return record->times > 0; }));
    EXPECT_EQ(record->times, 1);
    EXPECT_NE(record->thread, std::this_thread::get_id());
}
