// Arbitrary bytes as a screen file, converted in this process with the console on /dev/null.
// Every run must end with the status and target file that the formats call for, leave the
// source as it was, and leave no file behind but the target (and the work file after a fatal
// error report).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "conversion_model.h"
#include "converter/program.h"
#include "converter/variables.h"
#include "textio/console.h"
#include "textio/ends.h"
#include "textio/text.h"

namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "conversion: %s\n", what.c_str());
    std::abort();
}

std::string scratch_dir() {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string dir = base + "/velpanel-fuzz-XXXXXX";
    if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) fail("no scratch directory");
    return dir;
}

std::set<std::string> entries() {
    std::set<std::string> names;
    DIR* dir = opendir(".");
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
    return names;
}

void empty_directory() {
    for (const auto& name : entries()) unlink(name.c_str());
}

std::string read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Both streams redirected, as in a script: nothing to show, nothing to read.
void start_console_on_null(int null_fd, const char* name) {
    textio::ConsoleSetup setup;
    setup.in_fd = null_fd;
    setup.out_fd = null_fd;
    setup.input_is_console = false;
    setup.output_is_console = false;
    setup.arguments = {name};
    textio::console_start_on(setup);
}

int convert(const std::string& source) {
    empty_directory();
    std::ofstream("s.scr", std::ios::binary) << source;
    textio::reset_run_state();
    converter::reset_variables();
    static const int null_fd = open("/dev/null", O_RDWR);
    start_console_on_null(null_fd, "s.scr");
    return textio::run_started_program(converter::main_program);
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
    static const std::string dir = scratch_dir();
    // A first conversion makes the texts that live for the whole process (the progress labels).
    static const std::size_t baseline = [] {
        convert("!A,1\r\n--\r\nx\r\n");
        converter::reset_variables();
        return textio::string_space_used();
    }();
    std::string source(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 20000));
    int status = convert(source);
    check(source, status);
    converter::reset_variables();
    if (textio::string_space_used() != baseline) fail("string space not given back");
    return 0;
}
