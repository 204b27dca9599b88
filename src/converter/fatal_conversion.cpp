/*
 * Turns a format fault found while scanning or measuring into one console line, then cleans up and
 * ends the run. Both passes come before the first line is written to the target, so no
 * half-converted target is left.
 */
#include "converter/fatal_conversion.h"

#include "converter/program.h"
#include "textio/console/console.h"
#include "textio/ends.h"

namespace converter {

using namespace textio;

namespace {

void numbered_message(std::int16_t line, const char* text) {
    print_text("FATAL ERROR in line");
    print_number(line);
    print_line(text);
}

void write_message(FormatFault fault, std::int16_t line) {
    switch (fault) {
        case FormatFault::missing_comma:
            numbered_message(line, ": Missing comma in control line");
            break;
        case FormatFault::invalid_length:
            numbered_message(line, ": Invalid screen length.");
            break;
        case FormatFault::no_control_lines:
            print_line("FATAL ERROR in line 1: No control lines found");
            break;
        case FormatFault::unexpected_end:
            numbered_message(line, ": Unexpected end-of-file");
            break;
        case FormatFault::too_many_control_lines:
            numbered_message(line, ": Too many control lines.");
            break;
    }
}

}  // namespace

void fatal_conversion_error(FormatFault fault, std::int16_t line) {
    print_line();
    write_message(fault, line);
    // Must come before end_program, which does not return.
    close_and_delete_work_file();
    end_program(ExitStatus::conversion_failed);
}

}  // namespace converter
