#include "converter/program.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "converter/conversion.h"
#include "converter/linux_names.h"
#include "converter/naming.h"
#include "converter/variables.h"
#include "textio/console/console.h"
#include "textio/console/prompt_input.h"
#include "textio/console/screen.h"
#include "textio/core/trap.h"
#include "textio/ends.h"
#include "textio/files/channel_files.h"
#include "textio/files/channels.h"
#include "textio/files/directory_lock.h"

namespace converter {

using namespace textio;

namespace {

const char* const banner_lines[] = {
    "VELLANDOR SCREEN FILE CONVERSION UTILITY",
    "Version 1.01",
    "Turns screen files into indexed VSF files",
    "for programs that read their screens by seeking",
};

// Step 7.
void start() {
    names().command_line_name = command_line_name();
}

// Step 8.
void screen_and_banner() {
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

// Step 20: deletes a work file left by an earlier run.
void remove_stale_work_file() {
    // Runs in one directory share the work file's name: each waits until the one before is done,
    // its screen showing what it has written so far meanwhile.
    lock_directory_of(work_file_name(), console_flush);
    delete_file(work_file_name());
}

[[noreturn]] void complete() {
    print_line();
    close_and_delete_work_file();
    print_line("File conversion complete.");
    end_program();
}

// Step 21: opens the three files, detects the line terminator, converts and completes.
void open_and_convert() {
    const Names& n = names();
    open_input(n.directory_prefix + n.file_name, source_channel);
    open_output(n.directory_prefix + n.target_name, target_channel);
    // Killed half-way (a closed window, SIGTERM), the run leaves an empty target, as a failed
    // conversion does, never one that looks whole.
    empty_on_signal(target_channel);
    open_output(work_file_name(), work_channel);
    detect_line_terminator();
    print_line();
    print_line("File open successful.  Proceeding with conversion.");
    set_position(source_channel, 1);
    convert(work_file_name());
    complete();
}

struct ProgramStep {
    std::int32_t step;
    void (*run)();
};

// The steps in program order; the program ends inside the last.
constexpr ProgramStep program_steps[] = {
    {start_step, start},
    {banner_step, screen_and_banner},
    {name_step, obtain_name},
    {stale_work_file_step, remove_stale_work_file},
    {conversion_step, open_and_convert},
};
constexpr std::size_t last_step = std::size(program_steps) - 1;

// The place of a step in the table; a step of a called routine counts as the last step's.
std::size_t place_of(std::int32_t step) {
    for (std::size_t i = 0; i < last_step; ++i) {
        if (program_steps[i].step == step) return i;
    }
    return last_step;
}

void run_from(std::int32_t step) {
    for (std::size_t i = place_of(step); i <= last_step; ++i) {
        set_step(program_steps[i].step);
        program_steps[i].run();
    }
}

// The step that holds the statement after a failing one. The trap resumes that way only after
// the stale work file's deletion, the one statement of step 20.
std::int32_t step_after(std::int32_t step) {
    return program_steps[std::min(place_of(step) + 1, last_step)].step;
}

// The error trap: a missing stale work file is no error, a missing source asks again, and
// everything else is fatal.
ResumePoint error_trap() {
    ErrorNumber number = error_number();
    std::int32_t step = error_step();
    if (number == error::file_not_found && step == stale_work_file_step) return resume_next();
    if ((number == error::file_not_found || number == error::bad_file_name) &&
        step == conversion_step) {
        print_line();
        print_line("-->  File specified does not exist.  Please try again.");
        const Names& n = names();
        show_name_to_type(n.directory_prefix + n.file_name);
        print_line();
        // The next attempt starts clean: nothing of this one may stay open.
        close_all();
        // Never held at the prompt; the next name may lie in another directory.
        unlock_directory();
        return resume_at(name_step);
    }
    disarm_error_trap();
    std::abort();  // not reached: disarming while the trap runs raises the pending error again
}

}  // namespace

void close_and_delete_work_file() {
    close_all();
    delete_file(work_file_name());
    unlock_directory();
}

std::int16_t centre_column(const Text& line) {
    StepScope scope(centre_column_step);
    return static_cast<std::int16_t>(std::abs((ScreenModel::width - line.length()) / 2));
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
