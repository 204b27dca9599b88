#include "converter/conversion.h"

#include <array>

#include "converter/fatal_conversion.h"
#include "converter/variables.h"
#include "textio/console/console.h"
#include "textio/console/progress_row.h"
#include "textio/console/screen.h"
#include "textio/files/channel_files.h"
#include "textio/files/channels.h"
#include "textio/text/numbers.h"
#include "textio/text/screen_format.h"
#include "textio/text/strings.h"

namespace converter {

using namespace textio;
using namespace textio::screen_format;

namespace {

// State of the five passes, one set a conversion. Entry 0 of each table is never used.
struct PassState {
    std::array<std::int16_t, max_control_lines + 1> screen_length{};
    std::array<std::int32_t, max_control_lines + 1> screen_position{};
    std::int16_t line_counter = 0;
    std::int16_t control_line_count = 0;
    // The bytes that rewriting adds to the control lines; 32-bit because a control line whose
    // length text begins with blanks grows by less than 7 (its blanks are dropped).
    std::int32_t offset_growth = 0;
    std::int32_t dropped_blanks = 0;
    std::int16_t last_carried_line = 0;
};

// Made once, all at the first conversion: the rows are rewritten for every line of every
// pass, and a file of long lines has the warning printed for every line.
struct PassTexts {
    Text preprocessing = "Preprocessing line:";
    Text reading = "Reading line:";
    Text writing = "Writing line:";
    Text long_line_warning = " ** WARNING: Line longer than 80 chars!";
};
const PassTexts& pass_texts() {
    static const PassTexts texts;
    return texts;
}

// Pass 1: the source, trailing blanks removed, into the work file with one terminator.
void normalising_pass(PassState& s, const Text& work_file) {
    ProgressRow progress(pass_texts().preprocessing);
    InputLines source(source_channel);
    OutputLines work(work_channel, names().line_terminator);
    s.line_counter = 1;
    bool more = !source.at_end();
    while (more) {
        progress.print(s.line_counter);
        std::string_view line = source.next_line();
        work.write_read_line(without_trailing_blanks(line));
        // Counted only when another line follows, so a file of 32767 lines still fits.
        more = !source.at_end();
        if (more) s.line_counter = add16(s.line_counter, 1);
    }
    close_channel(work_channel);
    open_input(work_file, work_channel);
    print_line();
    set_position(work_channel, 1);
}

// Pass 2, one control line: its comma and its declared length.
void scan_control_line(PassState& s, std::string_view line) {
    if (s.line_counter > max_control_lines) {
        fatal_conversion_error(FormatFault::too_many_control_lines, s.line_counter);
    }
    std::int16_t comma = comma_position(line);
    if (comma == 0) fatal_conversion_error(FormatFault::missing_comma, s.line_counter);
    s.screen_length[s.line_counter] = declared_length(line, comma);
    if (s.screen_length[s.line_counter] < 1) {
        fatal_conversion_error(FormatFault::invalid_length, s.line_counter);
    }
    s.dropped_blanks = add32(s.dropped_blanks, leading_blanks(line, comma));
}

// Pass 2: the control lines at the top, up to the first line that is none.
void control_scan(PassState& s) {
    ProgressRow progress(pass_texts().reading);
    InputLines work(work_channel);
    s.line_counter = 1;
    bool more = true;
    while (more) {
        progress.print(s.line_counter);
        std::string_view line = work.next_line();
        if (!is_control_line(line)) {
            more = false;
        } else {
            scan_control_line(s, line);
        }
        if (more) s.line_counter = add16(s.line_counter, 1);
    }
    s.control_line_count = sub16(s.line_counter, 1);
    if (s.control_line_count == 0) fatal_conversion_error(FormatFault::no_control_lines, 1);
}

// Pass 3, one screen block: as many lines as its control line declares.
void measure_block(PassState& s, std::int16_t s_index, ProgressRow& progress, InputLines& work) {
    std::int16_t count = s.screen_length[s_index];
    for (std::int32_t i = 1; i <= count; ++i) {
        if (work.at_end()) fatal_conversion_error(FormatFault::unexpected_end, s.line_counter);
        s.line_counter = add16(s.line_counter, 1);
        progress.print(s.line_counter);
        work.skip_line();
    }
}

// Pass 3: where each screen block begins in the work file.
void measuring_pass(PassState& s) {
    // Each control line grows by a comma and six digits, less the blanks its rewriting drops.
    s.offset_growth = -s.dropped_blanks;
    ProgressRow progress(pass_texts().reading);
    InputLines work(work_channel);
    for (std::int16_t index = 1; index <= s.control_line_count; ++index) {
        s.screen_position[index] = position(work_channel);
        s.offset_growth = add32(s.offset_growth, rewrite_growth);
        measure_block(s, index, progress, work);
        if (!work.at_end() && index < s.control_line_count) {
            s.line_counter = add16(s.line_counter, 1);
            work.skip_line();
        }
    }
    s.last_carried_line = s.line_counter;
    print_line();
    set_position(work_channel, 1);
}

// Pass 4: the control lines with their offset fields.
void rewriting_pass(PassState& s) {
    ProgressRow progress(pass_texts().writing);
    InputLines work(work_channel);
    OutputLines target(target_channel, names().line_terminator);
    for (s.line_counter = 1; s.line_counter <= s.control_line_count; ++s.line_counter) {
        progress.print(s.line_counter);
        std::string_view line = work.next_line();
        std::int32_t offset = add32(s.screen_position[s.line_counter], s.offset_growth);
        Text rewritten = rewrite_control_line(line, offset);
        target.write_line(rewritten);
    }
}

// Pass 5: the separator and screen lines up to the last block's end, long ones warned about.
void copying_pass(PassState& s) {
    ProgressRow progress(pass_texts().writing);
    InputLines work(work_channel);
    OutputLines target(target_channel, names().line_terminator);
    while (s.last_carried_line >= s.line_counter) {
        progress.print(s.line_counter);
        std::string_view line = work.next_line();
        if (line.size() > long_line_column) print_plain_line(pass_texts().long_line_warning);
        target.write_read_line(line);
        // The last carried line may be 32767; the counter must not pass it.
        if (s.line_counter == s.last_carried_line) break;
        s.line_counter = add16(s.line_counter, 1);
    }
}

}  // namespace

void convert(const Text& work_file) {
    PassState s;
    normalising_pass(s, work_file);
    control_scan(s);
    measuring_pass(s);
    rewriting_pass(s);
    copying_pass(s);
}

}  // namespace converter
