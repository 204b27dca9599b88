#include "converter/conversion.h"

#include "converter/control_line.h"
#include "converter/fatal_conversion.h"
#include "converter/variables.h"
#include "textio/channels.h"
#include "textio/console.h"
#include "textio/numbers.h"
#include "textio/screen.h"
#include "textio/strings.h"

namespace converter {

using namespace textio;

namespace {

// Made once: the rows are rewritten for every line of every pass.
const Text& preprocessing_label() {
    static const Text label = "Preprocessing line:";
    return label;
}
const Text& reading_label() {
    static const Text label = "Reading line:";
    return label;
}
const Text& writing_label() {
    static const Text label = "Writing line:";
    return label;
}

// The pass's row, rewritten in place: the label and the number of the line at hand.
void show_progress(const Text& label) {
    cursor_to_column1();
    print_text(label);
    print_number(passes().line_counter);
}

// Pass 1: the source, trailing blanks removed, into the work file with one terminator.
void normalising_pass(const Text& work_file) {
    PassState& s = passes();
    const Text& terminator = names().line_terminator;
    s.line_counter = 1;
    bool more = !at_end(source_channel);
    while (more) {
        show_progress(preprocessing_label());
        s.current_line = read_line(source_channel);
        write_text(work_channel, trim_right(s.current_line) + terminator);
        // Counted only when another line follows, so a file of 32767 lines still fits.
        more = !at_end(source_channel);
        if (more) s.line_counter = add16(s.line_counter, 1);
    }
    close_channel(work_channel);
    open_input(work_file, work_channel);
    print_line();
    set_position(work_channel, 1);
}

// Pass 2, one control line: its comma and its declared length.
void scan_control_line() {
    PassState& s = passes();
    if (s.line_counter > max_control_lines) {
        fatal_conversion_error(FormatFault::too_many_control_lines, s.line_counter);
    }
    std::int16_t comma = find_text(s.current_line, ",");
    if (comma == 0) fatal_conversion_error(FormatFault::missing_comma, s.line_counter);
    s.screen_length[s.line_counter] = declared_length(s.current_line, comma);
    if (s.screen_length[s.line_counter] < 1) {
        fatal_conversion_error(FormatFault::invalid_length, s.line_counter);
    }
    s.dropped_blanks = add32(s.dropped_blanks, leading_blanks(s.current_line, comma));
}

// Pass 2: the control lines at the top, up to the first line that is none.
void control_scan() {
    PassState& s = passes();
    s.line_counter = 1;
    s.more = true_value;
    while (s.more == true_value) {
        show_progress(reading_label());
        s.current_line = read_line(work_channel);
        if (!is_control_line(s.current_line)) {
            s.more = false_value;
        } else {
            scan_control_line();
        }
        if (s.more == true_value) s.line_counter = add16(s.line_counter, 1);
    }
    s.control_line_count = sub16(s.line_counter, 1);
    if (s.control_line_count == 0) fatal_conversion_error(FormatFault::no_control_lines, 1);
}

// Pass 3, one screen block: as many lines as its control line declares.
void measure_block(std::int16_t s_index) {
    PassState& s = passes();
    std::int16_t count = s.screen_length[s_index];
    for (std::int32_t i = 1; i <= count; ++i) {
        if (at_end(work_channel))
            fatal_conversion_error(FormatFault::unexpected_end, s.line_counter);
        s.line_counter = add16(s.line_counter, 1);
        show_progress(reading_label());
        read_line(work_channel);
    }
}

// Pass 3: where each screen block begins in the work file.
void measuring_pass() {
    PassState& s = passes();
    // Each control line grows by a comma and six digits, less the blanks its rewriting drops.
    s.offset_growth = -s.dropped_blanks;
    for (std::int16_t index = 1; index <= s.control_line_count; ++index) {
        s.screen_position[index] = position(work_channel);
        s.offset_growth = add32(s.offset_growth, 7);
        measure_block(index);
        if (!at_end(work_channel) && index < s.control_line_count) {
            s.line_counter = add16(s.line_counter, 1);
            read_line(work_channel);
        }
    }
    s.last_carried_line = s.line_counter;
    print_line();
    set_position(work_channel, 1);
}

// Pass 4: the control lines with their offset fields.
void rewriting_pass() {
    PassState& s = passes();
    const Text& terminator = names().line_terminator;
    for (s.line_counter = 1; s.line_counter <= s.control_line_count; ++s.line_counter) {
        show_progress(writing_label());
        s.current_line = read_line(work_channel);
        std::int32_t offset = add32(s.screen_position[s.line_counter], s.offset_growth);
        s.current_line = rewrite_control_line(s.current_line, offset);
        write_text(target_channel, s.current_line + terminator);
    }
}

// Pass 5: the separator and screen lines up to the last block's end, long ones warned about.
void copying_pass() {
    PassState& s = passes();
    const Text& terminator = names().line_terminator;
    while (s.last_carried_line >= s.line_counter) {
        show_progress(writing_label());
        s.current_line = read_line(work_channel);
        if (s.current_line.length() > ScreenModel::width)
            print_line(" ** WARNING: Line longer than 80 chars!");
        write_text(target_channel, s.current_line + terminator);
        // The last carried line may be 32767; the counter must not pass it.
        if (s.line_counter == s.last_carried_line) break;
        s.line_counter = add16(s.line_counter, 1);
    }
}

}  // namespace

void convert(const Text& work_file) {
    normalising_pass(work_file);
    control_scan();
    measuring_pass();
    rewriting_pass();
    copying_pass();
}

}  // namespace converter
