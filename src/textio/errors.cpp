/*
 * Builds the errors that the library throws and the text that describes them. The running step is
 * kept in one slot; raising an error copies it, together with the call site derived from the
 * current source position, into the exception, so later steps do not alter an error already
 * thrown.
 */
#include "textio/errors.h"

#include <cstdio>

namespace textio {

namespace {

// One value shared by the whole process, 0 until set_step first runs.
std::int32_t& step_slot() {
    static std::int32_t step = 0;
    return step;
}

// FNV-1a over the file name keeps the segment stable for every place in one source file.
std::uint16_t segment_of(const char* file) {
    std::uint32_t hash = 2166136261u;
    for (const char* p = file; *p != '\0'; ++p) {
        hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
    }
    // Folds both halves of the hash together, so the upper bits count too: 0x12345678 gives
    // 0x444C.
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFFu));
}

}  // namespace

CallSite call_site_of(const Where& where) {
    // Sixty-four columns a line keeps two calls on one line apart.
    std::uint32_t offset = where.line() * 64u + (where.column() & 63u);
    return CallSite{segment_of(where.file_name()), static_cast<std::uint16_t>(offset)};
}

std::string format_call_site(CallSite site) {
    // Four hex digits, a colon, four more and the terminator fill the ten bytes exactly.
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", site.segment, site.offset);
    return text;
}

const char* RuntimeError::what() const noexcept {
    return error_message(number_);
}

// Returns string literals, so the pointer stays valid after the error object is gone and what()
// needs no allocation.
const char* error_message(int number) {
    switch (number) {
        case 5:
            return "Illegal function call";
        case 6:
            return "Overflow";
        case 13:
            return "Type mismatch";
        case 14:
            return "Out of string space";
        case 19:
            return "No RESUME";
        case 20:
            return "RESUME without error";
        case 24:
            return "Device timeout";
        case 25:
            return "Device fault";
        case 27:
            return "Out of paper";
        case 52:
            return "Bad file name or number";
        case 53:
            return "File not found";
        case 54:
            return "Bad file mode";
        case 55:
            return "File already open";
        case 57:
            return "Device I/O error";
        case 61:
            return "Disk full";
        case 62:
            return "Input past end of file";
        case 63:
            return "Bad record number";
        case 64:
            return "Bad file name";
        case 67:
            return "Too many files";
        case 68:
            return "Device unavailable";
        case 70:
            return "Permission denied";
        case 71:
            return "Disk not ready";
        case 72:
            return "Disk-media error";
        case 75:
            return "Path/File access error";
        case 76:
            return "Path not found";
        default:
            return "Unprintable error";
    }
}

void raise_error(int number) {
    throw RuntimeError(number, current_step(), call_site_of(SiteScope::where_now));
}

void set_step(std::int32_t step) {
    step_slot() = step;
}

std::int32_t current_step() {
    return step_slot();
}

}  // namespace textio
