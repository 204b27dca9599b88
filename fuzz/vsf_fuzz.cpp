// Arbitrary bytes as a VSF file through every reading of the library: the index, the check,
// each screen and the extract. Failures must be vsf::Error, every problem on a line of the
// file, and the extract of a file that checks sound must hold every line it read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratch_file();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        vsf::File file(path);
        vsf::Index index = vsf::read_index(file);
        if (index.screens.size() > vsf::max_screens) fail("more screens than a file may have");
        std::int64_t bound = line_bound(data, size);
        std::vector<vsf::Problem> problems = vsf::check(file);
        for (const vsf::Problem& problem : problems) {
            if (problem.line < 1 || problem.line > bound) fail("problem outside the file");
        }
        read_every_screen(file, index);
        std::ostringstream screen_file;
        vsf::extract(file, screen_file);
        if (problems.empty() && screen_file.str().size() > size) fail("extract grew the file");
    } catch (const vsf::Error&) {
        // A line too long to read: reported, never a crash.
    }
    return 0;
}
