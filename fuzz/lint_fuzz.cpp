// Arbitrary bytes as a screen file through lint: no crash, and every finding on a line that the
// file or its work file has (line 1 for a file without any).
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/line_model.h"
#include "support/scratch_dir.h"
#include "vsf/error.h"
#include "vsf/lint.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "lint: %s\n", what.c_str());
    std::abort();
}

// In memory where the machine has it; removed at exit.
const std::string& scratch_file() {
    static const std::string path = test_support::fuzz_memory_scratch_dir().file("F.SCR");
    return path;
}

// Lines of the work file velpanel writes with this terminator: its line numbers are the ones
// the later passes count, and a line that begins with LF after a CR can split in two there.
std::int64_t work_file_lines(const std::string& bytes, const std::string& terminator) {
    std::string work;
    for (const test_support::Line& line : test_support::lines_of(bytes)) {
        std::string text = line.text;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        work += text + terminator;
    }
    return static_cast<std::int64_t>(test_support::lines_of(work).size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(scratch_file(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    auto lines = std::max({static_cast<std::int64_t>(test_support::lines_of(bytes).size()),
                           work_file_lines(bytes, "\r"), work_file_lines(bytes, "\r\n")});
    std::vector<vsf::Finding> findings = vsf::lint(vsf::File(scratch_file()));
    for (const vsf::Finding& finding : findings) {
        if (finding.line < 1 || finding.line > std::max<std::int64_t>(lines, 1)) {
            fail("finding on line " + std::to_string(finding.line) + " of " +
                 std::to_string(lines) + ": " + finding.message);
        }
        if (finding.message.empty()) fail("a finding without a message");
    }
    if (lines == 0 && !vsf::has_error(findings)) fail("an empty file passes");
    return 0;
}
