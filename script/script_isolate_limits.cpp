#include "script_isolate_limits.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace {

// Array buffers live outside the V8 heap, so the heap limit does not see them; this cap does.
class CappedArrayBufferAllocator final : public v8::ArrayBuffer::Allocator {
public:
    explicit CappedArrayBufferAllocator(std::size_t cap) : m_cap(cap) { }

    void* Allocate(std::size_t length) override
    {
        return Reserve(length) ? Keep(m_inner->Allocate(length), length) : nullptr;
    }
    void* AllocateUninitialized(std::size_t length) override
    {
        return Reserve(length) ? Keep(m_inner->AllocateUninitialized(length), length) : nullptr;
    }
    void Free(void* data, std::size_t length) override
    {
        m_inner->Free(data, length);
        m_used.fetch_sub(length);
    }

private:
    bool Reserve(std::size_t length)
    {
        std::size_t used = m_used.load();
        do {
            if (length > m_cap - used)
                return false;
        } while (!m_used.compare_exchange_weak(used, used + length));
        return true;
    }
    void* Keep(void* data, std::size_t length)
    {
        if (!data)
            m_used.fetch_sub(length);
        return data;
    }

    std::unique_ptr<v8::ArrayBuffer::Allocator> m_inner {v8::ArrayBuffer::Allocator::NewDefaultAllocator()};
    std::atomic<std::size_t> m_used {0};
    const std::size_t m_cap;
};

// V8 would end the process at the limit; stopping the script and granting head-room until the
// termination lands keeps the process alive.
std::size_t OnNearHeapLimit(void* data, std::size_t currentLimit, std::size_t /*initialLimit*/)
{
    auto* isolateData = static_cast<ScriptIsolateData*>(data);
    isolateData->stopReason = ScriptStopReason::HeapLimit;
    isolateData->isolate->TerminateExecution();
    return currentLimit + currentLimit / 2;
}

// V8 assumes about 1 MB of stack below the point where it starts; a thread with less would overflow
// before V8 notices deep recursion.
void FitStackLimit(v8::Isolate* isolate)
{
    constexpr std::uintptr_t kV8AssumedStack = 984 * 1024;
    constexpr std::uintptr_t kReserve = 64 * 1024;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* low = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known)
        return;
    char here = 0;
    const auto position = reinterpret_cast<std::uintptr_t>(&here);
    const auto lowest = reinterpret_cast<std::uintptr_t>(low) + kReserve;
    if (position > lowest && position - lowest < kV8AssumedStack)
        isolate->SetStackLimit(lowest);
}

}  // namespace

v8::Isolate* NewLimitedIsolate(ScriptIsolateData& data)
{
    data.allocator = std::make_unique<CappedArrayBufferAllocator>(kScriptArrayBufferLimitBytes);
    v8::Isolate::CreateParams params;
    params.array_buffer_allocator = data.allocator.get();
    params.constraints.ConfigureDefaultsFromHeapSize(0, kScriptHeapLimitBytes);
    v8::Isolate* isolate = v8::Isolate::New(params);
    data.isolate = isolate;
    isolate->SetData(kScriptIsolateDataSlot, &data);
    isolate->AddNearHeapLimitCallback(OnNearHeapLimit, &data);
    isolate->AutomaticallyRestoreInitialHeapLimit(0.5);
    FitStackLimit(isolate);
    return isolate;
}
