// Random names into the opens and the deletion: each gives a result or a run-time error of the
// naming and file rules, never a crash, and nothing outside the scratch directory is touched.
// The same bytes as a Linux name: where a DOS name is given for it, that name opens the file.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "support/scratch_dir.h"
#include "textio/files/channel_files.h"
#include "textio/files/host_argument.h"

namespace {

bool allowed(int number) {
    switch (number) {
        case 52:
        case 53:
        case 55:
        case 64:
        case 67:
        case 68:
        case 70:
        case 75:
        case 76:
            return true;
        default:
            return false;
    }
}

void attempt(void (*operation)(const textio::Text&), const textio::Text& name) {
    try {
        operation(name);
    } catch (const textio::RuntimeError& error) {
        if (!allowed(error.number())) {
            std::fprintf(stderr, "unexpected error %d\n", error.number());
            std::abort();
        }
    }
}

// A file of the scratch directory under the bytes as its Linux name, where they can be one.
void try_as_linux_name(std::string_view bytes) {
    if (bytes.empty() || bytes == "." || bytes == ".." ||
        bytes.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return;
    }
    std::string name(bytes);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return;
    ::close(fd);
    if (std::optional<std::string> dos_name = textio::dos_name_for_host_path(name)) {
        try {
            textio::open_input(textio::Text(*dos_name), 1);
        } catch (const textio::RuntimeError& error) {
            std::fprintf(stderr, "%s does not open: error %d\n", dos_name->c_str(), error.number());
            std::abort();
        }
        textio::close_all();
    }
    ::unlink(name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test_support::fuzz_scratch_dir();
    // Absolute names and climbs out of the scratch directory are kept out of the open for
    // output and the deletion, which would otherwise change files anywhere on the machine.
    std::string_view bytes(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 400));
    textio::Text name(bytes);
    attempt([](const textio::Text& n) { textio::open_input(n, 1); }, name);
    textio::close_all();
    bool confined = bytes.find(':') == std::string_view::npos &&
                    bytes.find("..") == std::string_view::npos && !bytes.starts_with("\\") &&
                    !bytes.starts_with("/");
    if (confined) {
        attempt([](const textio::Text& n) { textio::open_output(n, 2); }, name);
        textio::close_all();
        attempt([](const textio::Text& n) { textio::delete_file(n); }, name);
    }
    try_as_linux_name(bytes);
    return 0;
}
