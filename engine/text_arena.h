// The store of the analysis table's row texts: large blocks handed out piece by piece, all
// given back together. A piece that a row no longer uses is counted as garbage; the table
// rewrites its rows into a fresh arena once the garbage outweighs the live text.
#pragma once

#include <cstddef>
#include <vector>

namespace vsq::engine {

class TextArena {
public:
    TextArena() = default;
    TextArena(TextArena&& other) noexcept;
    TextArena& operator=(TextArena&& other) noexcept;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    ~TextArena();

    // `bytes` of storage that stay where they are until the arena goes.
    char* allocate(std::size_t bytes);
    // A piece of `bytes` that is no longer used.
    void release(std::size_t bytes) { m_garbage += bytes; }

    std::size_t allocated() const { return m_allocated; } // pieces handed out, bytes
    std::size_t garbage() const { return m_garbage; }     // of those, no longer used

private:
    struct Block {
        char* data;
        std::size_t size;
    };
    void freeAll() noexcept;

    std::vector<Block> m_blocks;
    char* m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_allocated = 0;
    std::size_t m_garbage = 0;
};

} // namespace vsq::engine
