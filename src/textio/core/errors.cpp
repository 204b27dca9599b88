/*
 * An operation that fails calls raise_error, which throws a RuntimeError holding the number, the
 * current step and an address hashed from the outermost call's source location. format_call_site
 * and error_message later turn the address and the number into text. Step and location are globals
 * read at the moment of raising, so both must be in place before the failure.
 */
#include "textio/core/errors.h"

#include <cstdio>

namespace textio {

namespace {

std::int32_t the_step = 0;

// FNV-1a over the file name keeps the segment stable for every place in one source file.
std::uint16_t segment_of(const char* file) {
    std::uint32_t hash = 2166136261u;
    for (const char* p = file; *p != '\0'; ++p) {
        // Without the cast, a byte above 127 would sign-extend where char is signed and disturb
        // the upper bits too. The unsigned product wraps modulo 2^32, as the hash needs.
        hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    // Folds the upper half into the lower so that all 32 bits count: 0x12345678 gives 1234 ^ 5678
    // = 444C.
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

}  // namespace

CallSite call_site_of(const Where& where) {
    // Sixty-four columns a line keeps two calls on one line apart.
    std::uint32_t offset = where.line() * 64u + (where.column() & 63u);
    return CallSite{segment_of(where.file_name()), static_cast<std::uint16_t>(offset)};
}

std::string format_call_site(CallSite site) {
    // Four digits, a colon, four digits and the terminator fill the ten bytes exactly.
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", site.segment, site.offset);
    return text;
}

const char* RuntimeError::what() const noexcept {
    return error_message(number_);
}

const char* error_message(int number) {
    switch (ErrorNumber(number)) {
        case error::illegal_function_call:
            return "Illegal function call";
        case error::overflow:
            return "Overflow";
        case error::type_mismatch:
            return "Type mismatch";
        case error::out_of_string_space:
            return "Out of string space";
        case error::no_resume:
            return "No RESUME";
        case error::resume_without_error:
            return "RESUME without error";
        case error::device_timeout:
            return "Device timeout";
        case error::device_fault:
            return "Device fault";
        case error::out_of_paper:
            return "Out of paper";
        case error::bad_file_name_or_number:
            return "Bad file name or number";
        case error::file_not_found:
            return "File not found";
        case error::bad_file_mode:
            return "Bad file mode";
        case error::file_already_open:
            return "File already open";
        case error::device_io_error:
            return "Device I/O error";
        case error::disk_full:
            return "Disk full";
        case error::input_past_end:
            return "Input past end of file";
        case error::bad_record_number:
            return "Bad record number";
        case error::bad_file_name:
            return "Bad file name";
        case error::too_many_files:
            return "Too many files";
        case error::device_unavailable:
            return "Device unavailable";
        case error::permission_denied:
            return "Permission denied";
        case error::disk_not_ready:
            return "Disk not ready";
        case error::disk_media_error:
            return "Disk-media error";
        case error::path_file_access_error:
            return "Path/File access error";
        case error::path_not_found:
            return "Path not found";
        default:
            return "Unprintable error";
    }
}

void raise_error(ErrorNumber number) {
    // Step and site are copied into the exception before unwinding, during which StepScope puts
    // the caller's step back.
    throw RuntimeError(number, current_step(), call_site_of(site_state::outermost));
}

void set_step(std::int32_t step) {
    the_step = step;
}

std::int32_t current_step() {
    return the_step;
}

}  // namespace textio
