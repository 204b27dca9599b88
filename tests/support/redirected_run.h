// The converter run inside the calling process with both streams redirected, as a script runs
// it: nothing to show on a terminal, standard input read as bytes.
#pragma once

#include <string>

#include "converter/program.h"
#include "converter/variables.h"
#include "textio/console/console.h"
#include "textio/run_program.h"

namespace test_support {

/// Runs the program afresh on `name` with standard input from `in_fd` and standard output to
/// `out_fd`; returns its exit status.
inline int run_redirected(int in_fd, int out_fd, const std::string& name) {
    converter::reset_program();
    textio::ConsoleSetup setup;
    setup.in_fd = in_fd;
    setup.out_fd = out_fd;
    setup.input_is_console = false;
    setup.output_is_console = false;
    setup.arguments = {name};
    textio::console_start_on(setup);
    return textio::run_started_program(converter::main_program, converter::module_name);
}

}  // namespace test_support
