// The row-text arena.
#include "text_arena.h"

#include "large_memory.h"

#include <utility>

namespace vsq::engine {

namespace {

// Blocks of 4 MiB: two huge pages; a piece larger than that gets a block of its own. The fuzz
// build sets a smaller block (VSQ_TEXT_ARENA_BLOCK bytes): under the sanitizers every fresh
// 4 MiB block costs milliseconds of page faults, and small blocks send rows across borders more.
#ifdef VSQ_TEXT_ARENA_BLOCK
constexpr std::size_t kBlockSize = VSQ_TEXT_ARENA_BLOCK;
#else
constexpr std::size_t kBlockSize = std::size_t{4} << 20;
#endif

} // namespace

TextArena::TextArena(TextArena&& other) noexcept
    : m_blocks(std::move(other.m_blocks)), m_next(std::exchange(other.m_next, nullptr)),
      m_left(std::exchange(other.m_left, 0)), m_allocated(std::exchange(other.m_allocated, 0)),
      m_garbage(std::exchange(other.m_garbage, 0))
{
    other.m_blocks.clear();
}

TextArena& TextArena::operator=(TextArena&& other) noexcept
{
    if (this != &other) {
        freeAll();
        m_blocks = std::move(other.m_blocks);
        other.m_blocks.clear();
        m_next = std::exchange(other.m_next, nullptr);
        m_left = std::exchange(other.m_left, 0);
        m_allocated = std::exchange(other.m_allocated, 0);
        m_garbage = std::exchange(other.m_garbage, 0);
    }
    return *this;
}

TextArena::~TextArena() { freeAll(); }

void TextArena::freeAll() noexcept
{
    for (const Block& block : m_blocks)
        freeLarge(block.data, block.size);
    m_blocks.clear();
    m_next = nullptr;
    m_left = 0;
}

char* TextArena::allocate(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    if (bytes > m_left) {
        const std::size_t size = bytes > kBlockSize ? bytes : kBlockSize;
        auto* data = static_cast<char*>(allocateLarge(size));
        m_blocks.push_back({data, size});
        if (size == kBlockSize) { // the rest of a shared block serves the next pieces
            m_next = data;
            m_left = size;
        } else {
            m_allocated += bytes;
            return data;
        }
    }
    char* piece = m_next;
    m_next += bytes;
    m_left -= bytes;
    m_allocated += bytes;
    return piece;
}

} // namespace vsq::engine
