// What a screen file's bytes say about how it was saved: a UTF-8 byte-order mark at its start,
// or UTF-8 text where velpanel expects code page 437.
#pragma once

#include <cstdint>
#include <vector>

#include "vsf/file.h"

namespace vsf {

struct TextKind {
    bool byte_order_mark = false;  ///< EF BB BF at the start
    /// Every byte is valid UTF-8, with multi-byte characters and box drawing from U+2500 on:
    /// no code page 437 file of screens looks like that by chance.
    bool utf8 = false;
    std::int64_t first_line = 0;    ///< of the first multi-byte character
    std::int64_t first_column = 0;  ///< its first byte
    /// Lines longer than 80 bytes that, read as UTF-8, are 80 characters or fewer.
    std::vector<std::int64_t> long_only_in_bytes;
};

/// Reads the whole file once. Lines are counted as velpanel counts them (CR or CR LF ends one).
TextKind text_kind(const File& file);

}  // namespace vsf
