// `vsf decode` and `vsf encode`: a screen file as UTF-8 text for a Linux editor, and back.
#include <iostream>

#include "commands.h"
#include "replace_file.h"
#include "vsf/code_page.h"
#include "vsf/error.h"
#include "vsf/file.h"

namespace vsf_command {

namespace {

std::string whole(const vsf::File& file) {
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    bytes.resize(file.read_at(0, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
    return bytes;
}

int write_out(const std::optional<std::string>& out_path, const std::string& bytes) {
    if (!out_path) {
        std::cout << bytes;
        return status_sound;
    }
    try {
        replace_file(*out_path, [&](std::ostream& out) { out << bytes; });
    } catch (const vsf::Error& error) {
        report_error(*out_path, error.what());
        return status_trouble;
    }
    return status_sound;
}

}  // namespace

int run_decode(const std::string& path, const std::optional<std::string>& out_path) {
    std::string text;
    try {
        text = vsf::decode_text(whole(vsf::File(path)));
    } catch (const vsf::Error& error) {
        report_error(path, error.what());
        return status_trouble;
    }
    return write_out(out_path, text);
}

int run_encode(const std::string& path, const std::optional<std::string>& out_path) {
    vsf::Encoded encoded;
    try {
        encoded = vsf::encode_text(whole(vsf::File(path)));
    } catch (const vsf::Error& error) {
        report_error(path, error.what());
        return status_trouble;
    }
    if (encoded.refusal) {
        report_error(path, encoded.refusal->message);
        return status_problem;
    }
    return write_out(out_path, encoded.bytes);
}

}  // namespace vsf_command
