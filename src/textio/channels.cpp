// Reading, writing and positioning on open channels, byte by byte over 512-byte blocks.
#include "textio/channels.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "textio/channel_table.h"
#include "textio/host_files.h"

namespace textio {

namespace {

constexpr int cr = 13;
constexpr int lf = 10;
constexpr int nul = 0;
constexpr unsigned char ctrl_z = 26;
constexpr std::size_t longest_line = Text::max_length - 1;

// One buffer for read_line kept across calls: a line costs no growth of its own, only the copy
// into Text.
std::string line_buffer;

// The bytes that read_line must look at one by one; runs of all others are copied at once.
constexpr std::array<bool, 256> line_specials = [] {
    std::array<bool, 256> specials{};
    specials[cr] = specials[lf] = specials[nul] = specials[ctrl_z] = true;
    return specials;
}();

// The channel open under `number`; error 52 when there is none.
Channel& channel_in_use(int number) {
    Channel* channel = find_channel(number);
    if (channel == nullptr) raise_error(error::bad_file_name_or_number);
    return *channel;
}

Channel& input_channel(int number, int wrong_mode_error) {
    Channel& channel = channel_in_use(number);
    if (channel.mode != ChannelMode::input) raise_error(wrong_mode_error);
    return channel;
}

// Reads the next block; false at the end of the file, which enters the end state and leaves
// fill count and buffer index as they were.
bool refill(Channel& channel) {
    host::Transfer got = host::read_block(channel.fd, channel.buffer.data(), block_size);
    if (got.error != 0) raise_error(host::transfer_error(got.error));
    if (got.count == 0) {
        channel.more_data = false;
        return false;
    }
    channel.file_offset += static_cast<std::int64_t>(got.count);
    channel.fill = static_cast<std::uint16_t>(got.count);
    channel.index = 0;
    return true;
}

// The next byte, or -1 at the end of the file or at a Ctrl-Z, which stays unread.
inline int next_byte(Channel& channel) {
    if (!channel.more_data) return -1;
    if (channel.index == channel.fill && !refill(channel)) return -1;
    unsigned char byte = channel.buffer[channel.index++];
    if (byte == ctrl_z) {
        --channel.index;
        channel.more_data = false;
        return -1;
    }
    return byte;
}

inline void give_back(Channel& channel) {
    --channel.index;
}

inline void append_byte(std::string& line, int byte) {
    if (line.size() == longest_line) raise_error(error::illegal_function_call);
    line.push_back(static_cast<char>(byte));
}

// Copies the run of ordinary bytes that follows in the buffer in one go.
inline void append_plain_run(Channel& channel, std::string& line) {
    const unsigned char* start = channel.buffer.data() + channel.index;
    const unsigned char* end = channel.buffer.data() + channel.fill;
    const unsigned char* stop = start;
    while (stop != end && !line_specials[*stop]) ++stop;
    auto count = static_cast<std::size_t>(stop - start);
    if (line.size() + count > longest_line) raise_error(error::illegal_function_call);
    line.append(reinterpret_cast<const char*>(start), count);
    channel.index = static_cast<std::uint16_t>(channel.index + count);
}

void write_out_or_raise(Channel& channel) {
    int error = write_out(channel);
    if (error == error::disk_full) release_channel(channel.number);
    if (error != 0) raise_error(error);
}

}  // namespace

Text read_line(int channel, const Where& where) {
    SiteScope scope(where);
    Channel& in = input_channel(channel, error::input_past_end);
    int byte = next_byte(in);
    if (byte < 0) raise_error(error::input_past_end);
    std::string& line = line_buffer;
    line.clear();
    bool after_lf = false;
    for (; byte >= 0; byte = next_byte(in)) {
        if (byte == cr && !after_lf) {
            int next = next_byte(in);
            if (next >= 0 && next != lf) give_back(in);
            break;
        }
        // A CR straight after an LF is text; every byte but LF clears the flag.
        after_lf = byte == lf;
        if (byte == nul) continue;
        append_byte(line, byte);
        if (!line_specials[static_cast<unsigned char>(byte)]) append_plain_run(in, line);
    }
    return Text(line);
}

Text read_bytes(int channel, std::int16_t count, const Where& where) {
    SiteScope scope(where);
    Channel& in = input_channel(channel, error::input_past_end);
    if (count < 0) raise_error(error::illegal_function_call);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count));
    while (bytes.size() < static_cast<std::size_t>(count)) {
        int byte = next_byte(in);
        if (byte < 0) raise_error(error::input_past_end);
        bytes.push_back(static_cast<char>(byte));
    }
    return Text(bytes);
}

bool at_end(int channel, const Where& where) {
    SiteScope scope(where);
    Channel& in = input_channel(channel, error::bad_file_mode);
    if (next_byte(in) < 0) return true;
    give_back(in);
    return false;
}

std::int32_t position(int channel, const Where& where) {
    SiteScope scope(where);
    const Channel& open = channel_in_use(channel);
    std::int64_t next = open.mode == ChannelMode::input ? open.file_offset - open.fill + open.index
                                                        : open.file_offset + open.index;
    return static_cast<std::int32_t>(next + 1);
}

void set_position(int channel, std::int32_t byte_position, const Where& where) {
    SiteScope scope(where);
    Channel& open = channel_in_use(channel);
    if (open.mode == ChannelMode::output) {
        write_out_or_raise(open);
    } else {
        open.fill = 0;
        open.index = 0;
    }
    if (byte_position < 1) raise_error(error::bad_record_number);
    if (int error = host::seek_to(open.fd, byte_position - 1)) {
        raise_error(host::transfer_error(error));
    }
    open.file_offset = byte_position - 1;
    open.more_data = true;
}

void write_text(int channel, const Text& text, const Where& where) {
    SiteScope scope(where);
    Channel& out = channel_in_use(channel);
    if (out.mode != ChannelMode::output) raise_error(error::bad_file_mode);
    std::string_view bytes = text.view();
    while (!bytes.empty()) {
        if (out.index == block_size) write_out_or_raise(out);
        std::size_t count = std::min(bytes.size(), block_size - out.index);
        std::memcpy(out.buffer.data() + out.index, bytes.data(), count);
        out.index = static_cast<std::uint16_t>(out.index + count);
        bytes.remove_prefix(count);
    }
}

}  // namespace textio
