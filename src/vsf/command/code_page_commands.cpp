// `vsf decode` and `vsf encode`: a screen file as UTF-8 text for a Linux editor, and back.
#include "commands.h"
#include "output.h"
#include "vsf/code_page.h"
#include "vsf/file.h"

namespace vsf_command {

int run_decode(const std::string& path, const std::optional<std::string>& out_path) {
    std::string text;
    if (auto trouble =
            trouble_of(path, [&] { text = vsf::decode_text(vsf::File(path).read_all()); })) {
        return *trouble;
    }
    return deliver_reporting(out_path, text, status_sound);
}

int run_encode(const std::string& path, const std::optional<std::string>& out_path) {
    vsf::Encoded encoded;
    if (auto trouble =
            trouble_of(path, [&] { encoded = vsf::encode_text(vsf::File(path).read_all()); })) {
        return *trouble;
    }
    if (encoded.refusal) {
        report_error(path, encoded.refusal->message);
        return status_problem;
    }
    return deliver_reporting(out_path, encoded.bytes, status_sound);
}

}  // namespace vsf_command
