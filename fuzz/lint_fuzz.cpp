// Arbitrary bytes as a screen file through lint: no crash, and every finding on a line that the
// file or its work file has (line 1 for a file without any), at a column from 1. And through
// lint --fix: what it mends is not found again in the mended file.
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
#include "vsf/fix.h"
#include "vsf/lint.h"
#include "vsf/text_kind.h"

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

const std::string& mended_file() {
    static const std::string path = test_support::fuzz_memory_scratch_dir().file("M.SCR");
    return path;
}

// Text with an LF next to a line's end (once trailing blanks are gone) cannot keep its meaning
// once every line gets one end: an LF that begins a line after a CR reads as a CR LF, a CR after
// an LF is text. velpanel's own work file, which --fix writes, has the same trouble.
bool sayable(const std::string& bytes) {
    if (bytes.find("\n\r") != std::string::npos) return false;
    std::vector<test_support::Line> lines = test_support::lines_of(bytes);
    return lines.size() <= 1 || std::none_of(lines.begin(), lines.end(), [](const auto& line) {
               std::string_view text = line.text;
               while (text.ends_with(' ')) text.remove_suffix(1);
               return text.starts_with('\n') || text.ends_with('\n');
           });
}

void check_mended(const vsf::File& file, const std::string& bytes) {
    if (!sayable(bytes)) return;
    vsf::Fixed fixed = vsf::fix(bytes, vsf::text_kind(file).utf8);
    if (fixed.refusal) return;
    {
        std::ofstream out(mended_file(), std::ios::binary | std::ios::trunc);
        out << fixed.bytes;
    }
    for (const vsf::Finding& finding : vsf::lint(vsf::File(mended_file()))) {
        using vsf::Code;
        for (Code mended : {Code::trailing_blanks, Code::length_blanks, Code::nul_bytes,
                            Code::other_line_end, Code::one_line}) {
            if (finding.code == mended) fail("--fix left " + finding.message);
        }
    }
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
        if (finding.column < 1) fail("a finding at column " + std::to_string(finding.column));
    }
    if (lines == 0 && !vsf::has_error(findings)) fail("an empty file passes");
    check_mended(vsf::File(scratch_file()), bytes);
    return 0;
}
