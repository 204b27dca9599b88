#include "textio/text/text_storage.h"

#include <array>
#include <bit>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELPANEL_PLAIN_BLOCKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELPANEL_PLAIN_BLOCKS 1
#endif

namespace textio {

namespace {

// Under AddressSanitizer every block comes from the ordinary heap, so that a text used after it
// was freed is still caught.
#if defined(VELPANEL_PLAIN_BLOCKS)
constexpr bool reuse_blocks = false;
#else
constexpr bool reuse_blocks = true;
#endif

constexpr std::size_t smallest = 32;
constexpr std::size_t classes = 12;  // 32 bytes to 64 KiB
// A freed block holds the link to the next freed block of its size.
struct FreeBlock {
    FreeBlock* next;
};

std::array<FreeBlock*, classes> free_lists{};

std::size_t size_class(std::size_t bytes) {
    std::size_t rounded = std::bit_ceil(bytes < smallest ? smallest : bytes);
    return static_cast<std::size_t>(std::countr_zero(rounded / smallest));
}

}  // namespace

void* take_text_block(std::size_t bytes) {
    std::size_t c = size_class(bytes);
    if (!reuse_blocks || c >= classes) return ::operator new(bytes);
    if (FreeBlock* block = free_lists[c]) {
        free_lists[c] = block->next;
        return block;
    }
    return ::operator new(smallest << c);
}

void give_text_block(void* block, std::size_t bytes) noexcept {
    std::size_t c = size_class(bytes);
    if (!reuse_blocks || c >= classes) {
        ::operator delete(block);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_lists[c];
    free_lists[c] = freed;
}

}  // namespace textio
