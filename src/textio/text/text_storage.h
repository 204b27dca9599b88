// Storage for the bytes of texts: blocks of a few sizes, kept for reuse once freed. A run makes
// and drops several texts for every line it reads, always of about the same sizes.
#pragma once

#include <cstddef>
#include <string>

namespace textio {

/// Hands out blocks of 32 bytes to 64 KiB in powers of two, from per-size lists of freed ones.
void* take_text_block(std::size_t bytes);
void give_text_block(void* block, std::size_t bytes) noexcept;

template <typename T>
struct TextAllocator {
    using value_type = T;
    TextAllocator() = default;
    template <typename U>
    TextAllocator(const TextAllocator<U>&) noexcept {}  // NOLINT: rebinding is implicit
    T* allocate(std::size_t n) { return static_cast<T*>(take_text_block(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { give_text_block(p, n * sizeof(T)); }
    friend bool operator==(const TextAllocator&, const TextAllocator&) { return true; }
};

using TextBytes = std::basic_string<char, std::char_traits<char>, TextAllocator<char>>;

}  // namespace textio
