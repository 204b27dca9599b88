#include "textio/console/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "textio/console/keys.h"

namespace textio {

namespace {

// Long enough for any sequence an xterm-like terminal sends; more is noise and is dropped.
constexpr std::size_t max_sequence = 32;
constexpr unsigned char delete_byte = 127;

struct Sequence {
    std::string_view bytes;
    int key;
};

// Variants: xterm normal and application cursor modes, VT220 and Linux console, rxvt.
constexpr Sequence sequences[] = {
    {"[A", key::up},
    {"OA", key::up},
    {"[B", key::down},
    {"OB", key::down},
    {"[C", key::right},
    {"OC", key::right},
    {"[D", key::left},
    {"OD", key::left},
    {"[H", key::home},
    {"OH", key::home},
    {"[1~", key::home},
    {"[7~", key::home},
    {"[F", key::end},
    {"OF", key::end},
    {"[4~", key::end},
    {"[8~", key::end},
    {"[2~", key::insert},
    {"[3~", key::del},
    {"[1;5D", key::word_left},
    {"O5D", key::word_left},
    {"[5D", key::word_left},
    {"Od", key::word_left},
    {"[1;5C", key::word_right},
    {"O5C", key::word_right},
    {"[5C", key::word_right},
    {"Oc", key::word_right},
    {"[1;5F", key::cut_to_end},
    {"[4;5~", key::cut_to_end},
    {"[8^", key::cut_to_end},
    {"[1;5H", key::clear},
    {"[1;5~", key::clear},
    {"[7^", key::clear},
};

bool is_final_byte(int byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

int FdByteSource::next(int timeout_ms) {
    for (;;) {
        // Also without a timeout: poll wakes up for a signal even when the handler restarts
        // slow calls, so a resize or a continue is drawn while a key is awaited.
        pollfd p{fd_, POLLIN, 0};
        int ready = poll(&p, 1, timeout_ms < 0 ? -1 : timeout_ms);
        if (ready < 0 && errno == EINTR) {
            if (on_interrupt_) on_interrupt_();
            continue;
        }
        if (ready == 0) return timed_out;
        unsigned char byte = 0;
        ssize_t n = ::read(fd_, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && errno == EINTR) {
            if (on_interrupt_) on_interrupt_();
            continue;
        }
        return ended;
    }
}

int match_escape_sequence(std::string_view sequence) {
    for (const Sequence& s : sequences) {
        if (s.bytes == sequence) return s.key;
    }
    return key::unknown;
}

int KeyReader::next_byte(ByteSource& source, int timeout_ms) {
    if (held_) {
        int byte = *held_;
        held_.reset();
        return byte;
    }
    return source.next(timeout_ms);
}

int KeyReader::read(ByteSource& source) {
    int byte = next_byte(source, -1);
    if (byte == ByteSource::ended || byte == ByteSource::timed_out) return key::end_of_input;
    if (byte == delete_byte) return key::backspace;
    if (byte == key::escape) return read_escape(source);
    return byte;
}

// After ESC: CSI (ESC [) and SS3 (ESC O) run to their final byte. Nothing within the wait was
// the Esc key by itself, and so was a second ESC, which starts a key of its own. Any other byte
// came with the ESC as one key (Alt+letter on most terminals): a key without an action, so that
// Alt+x rings the bell instead of erasing the line and typing x. Once the introducer is there
// the rest of the sequence may come late (a slow link splits it over two reads), so it gets the
// longer wait. The Linux console's F1 to F5 (ESC [ [ A to E) carry one byte after a '[' that
// would otherwise end the sequence.
int KeyReader::read_escape(ByteSource& source) {
    int introducer = source.next(escape_wait_ms);
    if (introducer == ByteSource::timed_out || introducer == ByteSource::ended) return key::escape;
    if (introducer == key::escape) {
        held_ = introducer;
        return key::escape;
    }
    if (introducer != '[' && introducer != 'O') return key::unknown;
    std::string sequence(1, static_cast<char>(introducer));
    for (;;) {
        int byte = source.next(sequence_wait_ms);
        if (byte == ByteSource::timed_out || byte == ByteSource::ended) return key::unknown;
        if (sequence.size() < max_sequence) sequence.push_back(static_cast<char>(byte));
        if (is_final_byte(byte) && sequence != "[[") break;
    }
    if (sequence.size() >= max_sequence) return key::unknown;
    return match_escape_sequence(sequence);
}

}  // namespace textio
