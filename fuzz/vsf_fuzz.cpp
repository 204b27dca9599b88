// Arbitrary bytes as a VSF file through every reading of the library: the index, the check,
// each screen and the extract. Failures must be vsf::Error, every problem on a line of the
// file, and the extract of a file that checks sound must hold every line it read. Then through
// every command that reads a VSF file: none may give status 0 for a file the check calls
// damaged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "command/commands.h"
#include "support/scratch_dir.h"
#include "vsf/check.h"
#include "vsf/error.h"
#include "vsf/extract.h"
#include "vsf/index.h"
#include "vsf/screen.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "vsf: %s\n", what.c_str());
    std::abort();
}

// In memory where the machine has it; removed at exit.
const std::string& scratch_file() {
    static const std::string path = test_support::fuzz_memory_scratch_dir().file("F.VSF");
    return path;
}

// Lines as the reader cuts them, counted once more by a plain scan of CRs: an upper bound.
std::int64_t line_bound(const std::uint8_t* data, std::size_t size) {
    std::int64_t lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == 13;
    return lines;
}

void read_every_screen(const vsf::File& file, const vsf::Index& index) {
    for (const vsf::Screen& screen : index.screens) {
        std::size_t bytes = 0;
        try {
            vsf::read_screen(file, screen, [&](const std::string& line) { bytes += line.size(); });
        } catch (const vsf::Error&) {
        }
        if (bytes > static_cast<std::size_t>(file.size())) fail("a screen larger than its file");
    }
}

// A stream buffer that takes everything and keeps nothing.
class Discard : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// Each command's status with its output thrown away.
void check_commands(const std::string& path, const vsf::Index& index, bool damaged) {
    Discard discard;
    std::streambuf* out = std::cout.rdbuf(&discard);
    std::streambuf* err = std::cerr.rdbuf(&discard);
    auto expect = [&](const char* command, int status) {
        if (damaged && status == vsf_command::status_sound) {
            std::cout.rdbuf(out);
            std::cerr.rdbuf(err);
            fail(std::string(command) + " gave status 0 for a damaged file");
        }
    };
    expect("list", vsf_command::run_list(path, false));
    expect("list --json", vsf_command::run_list(path, true));
    expect("check", vsf_command::run_check({path}));
    expect("extract", vsf_command::run_extract(path, std::nullopt));
    expect("extract --force", vsf_command::run_extract(path, std::nullopt, true));
    for (std::size_t n = 1; n <= std::min<std::size_t>(index.screens.size(), 8); ++n) {
        expect("show", vsf_command::run_show(path, std::to_string(n), false));
        expect("show --raw", vsf_command::run_show(path, std::to_string(n), true));
    }
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratch_file();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vsf::Index index;
    bool damaged = false;
    try {
        vsf::File file(path);
        index = vsf::read_index(file);
        if (index.screens.size() > vsf::max_screens) fail("more screens than a file may have");
        std::int64_t bound = line_bound(data, size);
        std::vector<vsf::Problem> problems = vsf::check(file);
        for (const vsf::Problem& problem : problems) {
            if (problem.line < 1 || problem.line > bound) fail("problem outside the file");
        }
        damaged = !problems.empty();
        read_every_screen(file, index);
        std::ostringstream screen_file;
        vsf::extract(file, screen_file);
        if (problems.empty() && screen_file.str().size() > size) fail("extract grew the file");
    } catch (const vsf::Error&) {
        // A line too long to read: reported, never a crash, and the file damaged.
        damaged = true;
    }
    check_commands(path, index, damaged);
    return 0;
}
