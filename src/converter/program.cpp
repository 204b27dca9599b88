#include "converter/program.h"

#include <cstdlib>

#include "converter/naming.h"
#include "converter/variables.h"
#include "textio/channels.h"
#include "textio/console.h"
#include "textio/ends.h"
#include "textio/prompt_input.h"
#include "textio/trap.h"

namespace converter {

using namespace textio;

namespace {

constexpr std::int16_t screen_width = 80;

const char* const banner_lines[] = {
    "VELLANDOR SCREEN FILE CONVERSION UTILITY",
    "Version 1.01",
    "Turns screen files into indexed VSF files",
    "for programs that read their screens by seeking",
};

// Step 7.
void start() {
    set_step(start_step);
    names().command_line_name = command_tail();
}

// Step 8.
void screen_and_banner() {
    set_step(banner_step);
    clear_screen();
    arm_error_trap();
    for (const char* line : banner_lines) {
        tab_to(centre_column(line));
        print_line(line);
    }
    print_line();
}

// Step 10: the name from the command line once, otherwise from the prompt.
void obtain_name() {
    set_step(name_step);
    Names& n = names();
    if (!n.command_line_name.empty()) {
        print_text("Attempting to convert ");
        print_line(n.command_line_name);
        n.file_name = n.command_line_name;
        n.command_line_name = Text();
    } else {
        n.file_name = prompt_input("Enter complete path and name of file to convert");
        if (n.file_name.empty()) end_program();
    }
    split_file_name();
}

// Runs the steps in program order from the given one; the program ends inside step 21.
void run_from(std::int32_t step) {
    switch (step) {
        case start_step:
            start();
            [[fallthrough]];
        case banner_step:
            screen_and_banner();
            [[fallthrough]];
        case name_step:
            obtain_name();
            [[fallthrough]];
        case stale_work_file_step:
            remove_stale_work_file();
            [[fallthrough]];
        default:
            open_and_convert();
    }
}

// The step that holds the statement after a failing one. The trap resumes that way only after
// the stale work file's deletion, the one statement of step 20.
std::int32_t step_after(std::int32_t step) {
    switch (step) {
        case start_step:
            return banner_step;
        case banner_step:
            return name_step;
        case name_step:
            return stale_work_file_step;
        default:
            return conversion_step;
    }
}

// The error trap: a missing stale work file is no error, a missing source asks again, and
// everything else is fatal.
ResumePoint error_trap() {
    std::uint16_t number = error_number();
    std::int32_t step = error_step();
    if (number == 53 && step == stale_work_file_step) return resume_next();
    if ((number == 53 || number == 64) && step == conversion_step) {
        print_line();
        print_line("-->  File specified does not exist.  Please try again.");
        print_line();
        // The next attempt starts clean: nothing of this one may stay open.
        close_all();
        return resume_at(name_step);
    }
    disarm_error_trap();
    std::abort();  // not reached: disarming while the trap runs raises the pending error again
}

}  // namespace

std::int16_t centre_column(const Text& line) {
    StepScope scope(centre_column_step);
    return static_cast<std::int16_t>(std::abs((screen_width - line.length()) / 2));
}

void main_program() {
    std::int32_t step = start_step;
    for (;;) {
        try {
            run_from(step);
            return;
        } catch (const RuntimeError& error) {
            if (!enter_error_trap(error)) throw;
            ResumePoint point = error_trap();
            step = point.kind == ResumePoint::Kind::next_statement ? step_after(point.step)
                                                                   : point.step;
        }
    }
}

}  // namespace converter
