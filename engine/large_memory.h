// Memory for the large arrays of the analysis table (the row texts, the cell spans): blocks of
// whole 2 MiB pages that the system may back with huge pages, so that touching a table of
// 100,000 analyses costs some hundreds of page faults instead of some hundred thousand.
#pragma once

#include <cstddef>
#include <new>

namespace vsq::engine {

// Blocks from this size on are taken as whole, aligned 2 MiB pages.
inline constexpr std::size_t kLargeBlock = std::size_t{2} << 20;

// A block of at least `bytes` (a large one rounded up to whole pages); freeLarge gives it back.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* block, std::size_t bytes) noexcept;

// An allocator for std::vector whose large buffers come from allocateLarge.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace vsq::engine
