/*
 * Builds the V8 platform for the script engine: the default platform wrapped so that every call
 * passes through unchanged except page allocation. The wrapping allocator forwards each call to
 * the default one. After pages are allocated or made read-write, it asks the kernel to back them
 * at once with MADV_POPULATE_WRITE, one call instead of one fault per page. Only commits up to 1
 * MB are populated; larger ones fault in as they are written.
 */
#include "script_platform.h"

#include <libplatform/libplatform.h>

#include <sys/mman.h>

#include <utility>

namespace {

#ifndef MADV_POPULATE_WRITE
// Defined only when the system headers lack it, so the build works with older headers; the running
// kernel still decides whether it is accepted.
constexpr int MADV_POPULATE_WRITE = 23;
#endif

// Heap pages are 256 KB; larger commits are large objects, which V8 writes whole when it makes them.
constexpr size_t kLargestPopulatedCommit = size_t {1} << 20;

// Populating for write needs a writable mapping, so other permissions are skipped, and the madvise
// result is ignored. A 256 KB read-write commit is populated; a 2 MB one is not.
void Populate(void* address, size_t length, v8::PageAllocator::Permission permission)
{
    // A kernel without MADV_POPULATE_WRITE (before Linux 5.14) refuses it, and the pages fault in on use.
    if (permission == v8::PageAllocator::kReadWrite && length <= kLargestPopulatedCommit)
        madvise(address, length, MADV_POPULATE_WRITE);
}

class PopulatingPageAllocator final : public v8::PageAllocator {
public:
    // Only a reference is held. The allocator belongs to the inner platform, which must outlive
    // this wrapper.
    explicit PopulatingPageAllocator(v8::PageAllocator& inner) : m_inner(inner) { }

    size_t AllocatePageSize() override { return m_inner.AllocatePageSize(); }
    size_t CommitPageSize() override { return m_inner.CommitPageSize(); }
    void SetRandomMmapSeed(int64_t seed) override { m_inner.SetRandomMmapSeed(seed); }
    void* GetRandomMmapAddr() override { return m_inner.GetRandomMmapAddr(); }
    void* AllocatePages(void* address, size_t length, size_t alignment, Permission permission) override
    {
        // The address hint, length and alignment go through unchanged, and only a successful
        // allocation is populated.
        void* pages = m_inner.AllocatePages(address, length, alignment, permission);
        if (pages)
            Populate(pages, length, permission);
        return pages;
    }
    bool FreePages(void* address, size_t length) override { return m_inner.FreePages(address, length); }
    bool ReleasePages(void* address, size_t length, size_t newLength) override
    {
        return m_inner.ReleasePages(address, length, newLength);
    }
    bool SetPermissions(void* address, size_t length, Permission permission) override
    {
        // Reserved pages become usable here, so a commit is populated only after the inner
        // allocator has granted the new permission. On failure nothing is touched.
        if (!m_inner.SetPermissions(address, length, permission))
            return false;
        Populate(address, length, permission);
        return true;
    }
    bool DiscardSystemPages(void* address, size_t size) override { return m_inner.DiscardSystemPages(address, size); }
    bool DecommitPages(void* address, size_t size) override { return m_inner.DecommitPages(address, size); }
    bool ReserveForSharedMemoryMapping(void* address, size_t size) override
    {
        return m_inner.ReserveForSharedMemoryMapping(address, size);
    }
    std::unique_ptr<SharedMemory> AllocateSharedPages(size_t length, const void* originalAddress) override
    {
        return m_inner.AllocateSharedPages(length, originalAddress);
    }
    bool CanAllocateSharedPages() override { return m_inner.CanAllocateSharedPages(); }

private:
    v8::PageAllocator& m_inner;
};

// Hands everything but the page allocator to the default platform.
class ScriptPlatform final : public v8::Platform {
public:
    explicit ScriptPlatform(std::unique_ptr<v8::Platform> inner) : m_inner(std::move(inner))
    {
        // The default platform may give no page allocator. Then m_pages stays null and
        // GetPageAllocator hands out the inner one, or null.
        if (v8::PageAllocator* pages = m_inner->GetPageAllocator())
            m_pages = std::make_unique<PopulatingPageAllocator>(*pages);
    }

    v8::PageAllocator* GetPageAllocator() override { return m_pages ? m_pages.get() : m_inner->GetPageAllocator(); }
    v8::ZoneBackingAllocator* GetZoneBackingAllocator() override { return m_inner->GetZoneBackingAllocator(); }
    void OnCriticalMemoryPressure() override { m_inner->OnCriticalMemoryPressure(); }
    bool OnCriticalMemoryPressure(size_t length) override { return m_inner->OnCriticalMemoryPressure(length); }
    int NumberOfWorkerThreads() override { return m_inner->NumberOfWorkerThreads(); }
    std::shared_ptr<v8::TaskRunner> GetForegroundTaskRunner(v8::Isolate* isolate) override
    {
        return m_inner->GetForegroundTaskRunner(isolate);
    }
    void CallOnWorkerThread(std::unique_ptr<v8::Task> task) override { m_inner->CallOnWorkerThread(std::move(task)); }
    void CallBlockingTaskOnWorkerThread(std::unique_ptr<v8::Task> task) override
    {
        m_inner->CallBlockingTaskOnWorkerThread(std::move(task));
    }
    void CallLowPriorityTaskOnWorkerThread(std::unique_ptr<v8::Task> task) override
    {
        m_inner->CallLowPriorityTaskOnWorkerThread(std::move(task));
    }
    void CallDelayedOnWorkerThread(std::unique_ptr<v8::Task> task, double delayInSeconds) override
    {
        m_inner->CallDelayedOnWorkerThread(std::move(task), delayInSeconds);
    }
    bool IdleTasksEnabled(v8::Isolate* isolate) override { return m_inner->IdleTasksEnabled(isolate); }
    std::unique_ptr<v8::JobHandle> PostJob(v8::TaskPriority priority, std::unique_ptr<v8::JobTask> job) override
    {
        return m_inner->PostJob(priority, std::move(job));
    }
    double MonotonicallyIncreasingTime() override { return m_inner->MonotonicallyIncreasingTime(); }
    double CurrentClockTimeMillis() override { return m_inner->CurrentClockTimeMillis(); }
    StackTracePrinter GetStackTracePrinter() override { return m_inner->GetStackTracePrinter(); }
    v8::TracingController* GetTracingController() override { return m_inner->GetTracingController(); }
    void DumpWithoutCrashing() override { m_inner->DumpWithoutCrashing(); }
    v8::HighAllocationThroughputObserver* GetHighAllocationThroughputObserver() override
    {
        return m_inner->GetHighAllocationThroughputObserver();
    }

private:
    std::unique_ptr<v8::Platform> m_inner;
    // Declared after m_inner, so it is destroyed first and never outlives the allocator it refers
    // to.
    std::unique_ptr<PopulatingPageAllocator> m_pages;
};

}  // namespace

std::unique_ptr<v8::Platform> NewScriptPlatform()
{
    // A thread pool size of 0 lets libplatform choose the number of worker threads.
    return std::make_unique<ScriptPlatform>(v8::platform::NewDefaultPlatform(0));
}
