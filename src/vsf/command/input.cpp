/*
 * Turns a command's path into a file to read: "-" is read to its end and held in memory, and
 * another path is opened as it stands.
 */
#include "input.h"

#include <unistd.h>

#include <cstring>

#include "textio/files/host_files.h"
#include "vsf/error.h"

namespace vsf_command {

namespace {

std::string read_standard_input() {
    std::string bytes;
    char block[64 * 1024];
    for (;;) {
        textio::host::Transfer got = textio::host::read_block(STDIN_FILENO, block, sizeof block);
        if (got.error != 0) {
            throw vsf::ReadError(std::string("cannot be read: ") + std::strerror(got.error));
        }
        // A block may come back partly filled, so only a count of 0 ends the input.
        if (got.count == 0) return bytes;
        bytes.append(block, got.count);
    }
}

}  // namespace

vsf::File open_input(const std::string& path) {
    if (path == "-") return vsf::File::in_memory(standard_input_name, read_standard_input());
    return vsf::File(path);
}

std::string input_name(const std::string& path) {
    return path == "-" ? standard_input_name : path;
}

}  // namespace vsf_command
