// Reading, writing and positioning on open channels, byte by byte over 512-byte blocks.
#include "textio/files/channels.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "textio/files/channel_table.h"
#include "textio/files/host_files.h"

namespace textio {

namespace {

// The channel open under `number`; error 52 when there is none.
Channel& channel_in_use(int number) {
    Channel* channel = find_channel(number);
    if (channel == nullptr) raise_error(error::bad_file_name_or_number);
    return *channel;
}

Channel& input_channel(int number, ErrorNumber wrong_mode_error) {
    Channel& channel = channel_in_use(number);
    if (channel.mode != ChannelMode::input) raise_error(wrong_mode_error);
    return channel;
}

Channel& output_channel(int number) {
    Channel& channel = channel_in_use(number);
    if (channel.mode != ChannelMode::output) raise_error(error::bad_file_mode);
    return channel;
}

void write_out_or_raise(Channel& channel) {
    ErrorNumber error = write_out(channel);
    if (error == error::disk_full) release_channel(channel.number);
    if (error != error::none) raise_error(error);
}

// Into the block buffer, each full block written out before the next byte goes in.
inline void put_bytes(Channel& out, std::string_view bytes) {
    if (bytes.size() < block_size - out.index) {
        // The usual case: the bytes fit the block with room to spare.
        std::memcpy(out.buffer.data() + out.index, bytes.data(), bytes.size());
        out.index = static_cast<std::uint16_t>(out.index + bytes.size());
        return;
    }
    while (!bytes.empty()) {
        if (out.index == block_size) write_out_or_raise(out);
        std::size_t count = std::min(bytes.size(), block_size - out.index);
        std::memcpy(out.buffer.data() + out.index, bytes.data(), count);
        out.index = static_cast<std::uint16_t>(out.index + count);
        bytes.remove_prefix(count);
    }
}

}  // namespace

std::size_t Channel::read_block(unsigned char* into, std::size_t capacity) {
    host::Transfer got = host::read_block(fd, into, capacity);
    if (got.error != 0) raise_error(host::transfer_error(got.error));
    // Cut by another process, or a device's false end: what is missing must not pass for the
    // end of the file.
    if (got.count == 0 && file_offset < opened_length) raise_error(error::input_past_end);
    file_offset += static_cast<std::int64_t>(got.count);
    return got.count;
}

Text read_line(int channel, const Where& where) {
    SiteScope scope(where);
    return Text(detail::next_line(channel, where));
}

LineReader* detail::input_reader(int channel) {
    Channel* open = find_channel(channel);
    return open != nullptr && open->mode == ChannelMode::input ? &open->reader : nullptr;
}

Channel* detail::output_record(int channel) {
    Channel* open = find_channel(channel);
    return open != nullptr && open->mode == ChannelMode::output ? open : nullptr;
}

std::string_view detail::next_line(int channel, Where where) {
    SiteScope scope(where);
    Channel& in = input_channel(channel, error::input_past_end);
    std::string_view line;
    if (!in.reader.next_line(line)) raise_error(error::input_past_end);
    return line;
}

std::string_view detail::next_line_across(LineReader& reader, int channel, Where where) {
    SiteScope scope(where);
    std::string_view line;
    if (reader.next_line_joined(line)) return line;
    return detail::next_line(channel, where);
}

void detail::skip_line_across(LineReader& reader, int channel, Where where) {
    SiteScope scope(where);
    std::string_view line;
    if (!reader.next_line_joined(line)) detail::skip_line(channel, where);
}

void detail::write_block_and_spill(Channel& out, std::size_t spill, Where where) {
    SiteScope scope(where);
    // What the full form does at the block's end; the bytes past it are not yet counted.
    write_out_or_raise(out);
    // All the room past the block in one copy of a fixed size, inline: a short line and its
    // terminator never spill further.
    constexpr std::size_t room_past = sizeof out.buffer - block_size;
    static_assert(room_past >= line_search::line_copy + 2);
    std::memcpy(out.buffer.data(), out.buffer.data() + block_size, room_past);
    out.index = static_cast<std::uint16_t>(spill);
}

void detail::skip_line(int channel, Where where) {
    SiteScope scope(where);
    Channel& in = input_channel(channel, error::input_past_end);
    if (!in.reader.skip_line()) raise_error(error::input_past_end);
}

Text read_bytes(int channel, std::int16_t count, const Where& where) {
    SiteScope scope(where);
    Channel& in = input_channel(channel, error::input_past_end);
    if (count < 0) raise_error(error::illegal_function_call);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count));
    while (bytes.size() < static_cast<std::size_t>(count)) {
        int byte = in.reader.next_byte();
        if (byte < 0) raise_error(error::input_past_end);
        bytes.push_back(static_cast<char>(byte));
    }
    return Text(bytes);
}

bool detail::at_end(int channel, Where where) {
    SiteScope scope(where);
    Channel& in = input_channel(channel, error::bad_file_mode);
    return in.reader.at_end();
}

std::int32_t position(int channel, const Where& where) {
    SiteScope scope(where);
    const Channel& open = channel_in_use(channel);
    std::int64_t next = open.mode == ChannelMode::input
                            ? open.file_offset - static_cast<std::int64_t>(open.reader.buffered())
                            : open.file_offset + open.index;
    return static_cast<std::int32_t>(next + 1);
}

void set_position(int channel, std::int32_t byte_position, const Where& where) {
    SiteScope scope(where);
    Channel& open = channel_in_use(channel);
    if (open.mode == ChannelMode::output) write_out_or_raise(open);
    if (byte_position < 1) raise_error(error::bad_record_number);
    if (int error = host::seek_to(open.fd, byte_position - 1)) {
        raise_error(host::transfer_error(error));
    }
    open.file_offset = byte_position - 1;
    // Only now: a refused position leaves the input buffer and its position as they were.
    if (open.mode == ChannelMode::input) open.reader.restart();
}

void write_text(int channel, const Text& text, const Where& where) {
    SiteScope scope(where);
    put_bytes(output_channel(channel), text.view());
}

void detail::write_line(int channel, std::string_view line, std::string_view terminator,
                        const Where& where) {
    SiteScope scope(where);
    if (line.size() + terminator.size() > Text::max_length) {
        raise_error(error::illegal_function_call);
    }
    Channel& out = output_channel(channel);
    put_bytes(out, line);
    put_bytes(out, terminator);
}

}  // namespace textio
