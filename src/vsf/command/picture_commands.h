// `vsf render` and `vsf diff`: screens drawn as a page or a picture, and two files compared
// screen by screen.
#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace vsf_command {

struct RenderOptions {
    std::string file;
    std::string screen;  ///< empty: every screen
    bool svg = false;
    bool text = false;
    std::optional<std::string> out;
};

struct DiffOptions {
    std::string old_file;
    std::string new_file;
    bool json = false;
    bool raw = false;
    bool render = false;
    std::optional<std::string> out;
};

void add_render_command(CLI::App& app, RenderOptions& options);
void add_diff_command(CLI::App& app, DiffOptions& options);

/// 0 written, 2 trouble.
int run_render(const RenderOptions& options);
/// As diff: 0 the same screens, 1 differences, 2 trouble.
int run_diff(const DiffOptions& options);

}  // namespace vsf_command
