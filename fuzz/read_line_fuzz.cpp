// Random file contents read through an input channel, with random repositioning so that block
// boundaries fall anywhere: lines, positions and end states must match a plain model of the
// line rules over the whole byte string.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/error_of.h"
#include "support/line_model.h"
#include "support/scratch_dir.h"
#include "textio/files/channel_files.h"
#include "textio/files/channels.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "read_line: %s\n", what);
    std::abort();
}

using Model = test_support::LineReader;
using test_support::error_of;

struct Operations {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

// The line as a text, in place, or only passed over (whose bytes are then not compared).
enum class Way { text, in_place, skip };

void check_line(Model& model, Way way) {
    std::string got;
    int error = error_of([&] {
        if (way == Way::text) got = std::string(textio::read_line(1).view());
        if (way == Way::in_place) got = std::string(textio::next_line(1));
        if (way == Way::skip) textio::skip_line(1);
    });
    auto expected = model.read_line();
    if (!expected) {
        if (error != 62) fail("expected 62 past the end");
        return;
    }
    if (expected->size() > 32766) {
        if (error != 5) fail("expected 5 for an over-long line");
        std::exit(0);  // the state after 5 is not defined; nothing more to compare
    }
    if (error != 0) fail("unexpected error");
    if (way != Way::skip && got != *expected) fail("line differs");
}

void run(Operations& ops, Model& model) {
    while (ops.more()) {
        std::uint8_t op = ops.next();
        switch (op % 4) {
            case 0:
            case 1:
                check_line(model, static_cast<Way>(op / 4 % 3));
                break;
            case 2:
                if (textio::at_end(1) != model.at_end()) fail("at_end differs");
                break;
            case 3: {
                std::size_t low = ops.next();
                std::size_t high = ops.next();
                auto p =
                    static_cast<std::int32_t>(1 + (low | high << 8) % (model.bytes.size() + 600));
                textio::set_position(1, p);
                model.next = static_cast<std::size_t>(p - 1);
                model.ended = false;
                break;
            }
        }
        if (textio::position(1) != static_cast<std::int32_t>(model.next + 1)) fail("position");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test_support::fuzz_scratch_dir();
    if (size < 2) return 0;
    // The first byte says how much of the input is operations; the rest is the file.
    std::size_t op_count = std::min<std::size_t>(data[0], size - 1);
    Operations ops{data + 1, op_count};
    Model model{
        std::string(reinterpret_cast<const char*>(data + 1 + op_count), size - 1 - op_count)};
    // Repeating short contents makes files that span several blocks.
    while (model.bytes.size() < 1500 && !model.bytes.empty() && data[0] % 2 == 1) {
        model.bytes += model.bytes;
    }
    std::ofstream("F.TXT", std::ios::binary | std::ios::trunc) << model.bytes;
    textio::open_input("F.TXT", 1);
    run(ops, model);
    textio::close_channel(1);
    return 0;
}
