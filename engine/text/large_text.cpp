#include "engine/text/large_text.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;

}  // namespace

void ReserveLargeText(QString& text, qsizetype length)
{
    text.reserve(length);
    AdviseHugePages(text.data(), size_t(text.capacity()) * sizeof(QChar));
}

void AdviseHugePages(const void* block, size_t bytes)
{
    // Only whole huge pages inside the block; the advice is a hint, so a refusal changes nothing.
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t end = start + bytes;
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = end & ~(kHugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // NOLINT(performance-no-int-to-ptr)
}
