// One open file channel's record: its file, its mode, its block buffer and its reader.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "textio/files/line_reader.h"

namespace textio {

enum class ChannelMode { input, output };

inline constexpr int first_channel = 1;
inline constexpr int last_channel = 255;
inline constexpr std::size_t block_size = 512;

/// One open file channel. Input is read through its line reader, which takes its blocks from
/// the channel's file.
struct Channel final : BlockSource {
    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    /// The next block of the file for the reader; a refused read raises 70 or 75.
    std::size_t read_block(unsigned char* into, std::size_t capacity) override;

    int number = 0;
    ChannelMode mode = ChannelMode::input;
    int fd = -1;
    /// Output: the file is cut to zero length at the first block write-out.
    bool truncate_pending = true;
    /// Output: a signal that ends the program cuts the file to zero length.
    bool emptied_by_signal = false;
    /// Output: bytes waiting in the buffer.
    std::uint16_t index = 0;
    /// Room past the block for a short line's fixed-size copy and its terminator
    /// (OutputLines::write_read_line).
    std::array<unsigned char, block_size + line_search::line_copy + 8> buffer{};
    /// Input: the block buffer and the end state, after the end of the file or a Ctrl-Z.
    LineReader reader{*this, block_size};
    std::string canonical_path;
    /// The file offset after the last read, write or seek, kept here so that position needs
    /// no system call.
    std::int64_t file_offset = 0;
    /// Input: the file's length when it was opened; an end of file found before it is false.
    std::int64_t opened_length = 0;
    /// The host file, so that a link to an open file is not opened for output under another name.
    dev_t device = 0;
    ino_t inode = 0;
};

}  // namespace textio
