// Arbitrary bytes as a screen file, converted in this process with the console on /dev/null.
// Every run must end with the status and target file that the formats call for, leave the
// source as it was, and leave no file behind but the target (and the work file after a fatal
// error report).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "conversion_model.h"
#include "converter/variables.h"
#include "support/files.h"
#include "support/redirected_run.h"
#include "support/scratch_dir.h"
#include "textio/text/text.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "conversion: %s\n", what.c_str());
    std::abort();
}

using test_support::read_file;

// In memory where the machine has it: conversions run by the thousand.
void enter_scratch_dir() {
    test_support::fuzz_memory_scratch_dir();
}

std::set<std::string> entries() {
    std::vector<std::string> names = test_support::list_dir(".");
    return std::set<std::string>(names.begin(), names.end());
}

void empty_directory() {
    for (const auto& name : entries()) unlink(name.c_str());
}

int convert(const std::string& source) {
    empty_directory();
    std::ofstream("s.scr", std::ios::binary) << source;
    // Both streams redirected, as in a script: nothing to show, nothing to read.
    static const int null_fd = open("/dev/null", O_RDWR);
    return test_support::run_redirected(null_fd, null_fd, "s.scr");
}

void check(const std::string& source, int status) {
    fuzz_model::Outcome expected = fuzz_model::expected_conversion(source);
    if (status != expected.status) {
        fail("status " + std::to_string(status) + ", expected " + std::to_string(expected.status));
    }
    if (read_file("s.scr") != source) fail("the source changed");
    std::set<std::string> files = entries();
    std::set<std::string> allowed{"s.scr", "S.VSF"};
    if (status == 2) allowed.insert("VELPANEL.TMP");
    for (const auto& name : files) {
        if (!allowed.count(name)) fail("unexpected file " + name);
    }
    if (status != 2 && files.count("VELPANEL.TMP")) fail("work file left behind");
    if (status == 0 && read_file("S.VSF") != expected.target) fail("target differs");
    if (status == 1 && !read_file("S.VSF").empty()) fail("target not empty after a format error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_scratch_dir();
    // A first conversion makes the texts that live for the whole process (the progress labels).
    static const std::size_t baseline = [] {
        convert("!A,1\r\n--\r\nx\r\n");
        converter::reset_program();
        return textio::string_space_used();
    }();
    std::string source(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 20000));
    int status = convert(source);
    check(source, status);
    converter::reset_program();
    if (textio::string_space_used() != baseline) fail("string space not given back");
    return 0;
}
