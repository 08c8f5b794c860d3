// Large blocks on huge pages where the system offers them.
#include "large_memory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vsq::engine {

void* allocateLarge(std::size_t bytes)
{
    if (bytes < kLargeBlock)
        return ::operator new(bytes);
    const std::size_t rounded = (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
    void* block = std::aligned_alloc(kLargeBlock, rounded);
    if (!block)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    // Only a hint: without transparent huge pages the block works as any other.
    (void)::madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void freeLarge(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes < kLargeBlock)
        ::operator delete(block);
    else
        std::free(block);
}

} // namespace vsq::engine
