// Numbered run-time errors: raising them, the call site and step they carry, and their texts.
#pragma once

#include <cstdint>
#include <exception>
#if !defined(__clang__)
#include <source_location>
#endif
#include <string>

namespace textio {

/// The caller's place, captured by every public operation as a defaulted last argument.
struct Where {
    const char* file = "";
    unsigned line_number = 0;
    unsigned column_number = 0;

#if defined(__clang__)
    // clang's own builtins: its older releases lack std::source_location with this library.
    static constexpr Where current(const char* file = __builtin_FILE(),
                                   unsigned line = __builtin_LINE(),
                                   unsigned column = __builtin_COLUMN()) {
        return Where{file, line, column};
    }
#else
    static constexpr Where current(std::source_location at = std::source_location::current()) {
        return Where{at.file_name(), at.line(), at.column()};
    }
#endif
    constexpr const char* file_name() const {
        return file;
    }
    constexpr unsigned line() const {
        return line_number;
    }
    constexpr unsigned column() const {
        return column_number;
    }
};

/// The address of a call site, shown by the fatal error report as SSSS:OOOO.
struct CallSite {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    bool operator==(const CallSite&) const = default;
};

/// Derives a stable address from a source location: the same place always gives the same text.
CallSite call_site_of(const Where& where);
/// Four upper-case hex digits, a colon, four upper-case hex digits.
std::string format_call_site(CallSite site);

/// A run-time error number of the program (5, 53, 62, ...): a type of its own, so that an errno
/// value cannot be passed where one is wanted, nor one of these where an errno is.
enum class ErrorNumber : std::uint16_t {};

/// The number as the report and the trap show it.
constexpr int value_of(ErrorNumber number) {
    return static_cast<int>(number);
}

/// A run-time error on its way to the error trap or to the fatal error report.
class RuntimeError : public std::exception {
  public:
    RuntimeError(ErrorNumber number, std::int32_t step, CallSite site)
        : number_(value_of(number)), step_(step), site_(site) {}
    int number() const { return number_; }
    std::int32_t step() const { return step_; }
    CallSite site() const { return site_; }
    const char* what() const noexcept override;

  private:
    int number_;
    std::int32_t step_;
    CallSite site_;
};

/// The run-time error numbers, each named after its message (see error_message).
namespace error {
/// No error: what the functions that sort errno values give when there was none.
inline constexpr ErrorNumber none{0};
inline constexpr ErrorNumber illegal_function_call{5};
inline constexpr ErrorNumber overflow{6};
inline constexpr ErrorNumber type_mismatch{13};
inline constexpr ErrorNumber out_of_string_space{14};
inline constexpr ErrorNumber no_resume{19};
inline constexpr ErrorNumber resume_without_error{20};
inline constexpr ErrorNumber device_timeout{24};
inline constexpr ErrorNumber device_fault{25};
inline constexpr ErrorNumber out_of_paper{27};
inline constexpr ErrorNumber bad_file_name_or_number{52};
inline constexpr ErrorNumber file_not_found{53};
inline constexpr ErrorNumber bad_file_mode{54};
inline constexpr ErrorNumber file_already_open{55};
inline constexpr ErrorNumber device_io_error{57};
inline constexpr ErrorNumber disk_full{61};
inline constexpr ErrorNumber input_past_end{62};
inline constexpr ErrorNumber bad_record_number{63};
inline constexpr ErrorNumber bad_file_name{64};
inline constexpr ErrorNumber too_many_files{67};
inline constexpr ErrorNumber device_unavailable{68};
inline constexpr ErrorNumber permission_denied{70};
inline constexpr ErrorNumber disk_not_ready{71};
inline constexpr ErrorNumber disk_media_error{72};
inline constexpr ErrorNumber path_file_access_error{75};
inline constexpr ErrorNumber path_not_found{76};
}  // namespace error

/// The message text of an error number; "Unprintable error" for numbers without one.
const char* error_message(int number);

namespace site_state {
/// The outermost operation's place; turned into an address only when an error is raised. Kept
/// in the header: every public operation opens a scope.
inline Where outermost;
inline int depth = 0;
}  // namespace site_state

/// Opened by each public operation with its caller's location. Only the outermost scope records
/// the site, so operations built on other operations report the place their caller called them.
class SiteScope {
  public:
    explicit SiteScope(const Where& where) {
        if (site_state::depth++ == 0) site_state::outermost = where;
    }
    ~SiteScope() { --site_state::depth; }
    SiteScope(const SiteScope&) = delete;
    SiteScope& operator=(const SiteScope&) = delete;
};

/// Raises run-time error `number` at the current call site and step. Never returns.
[[noreturn]] void raise_error(ErrorNumber number);

/// The step of the statement now running; the converter sets it as it enters each step.
void set_step(std::int32_t step);
std::int32_t current_step();

/// Runs a function under its own step number and restores the caller's step on every exit.
class StepScope {
  public:
    explicit StepScope(std::int32_t step) : saved_(current_step()) { set_step(step); }
    ~StepScope() { set_step(saved_); }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

  private:
    std::int32_t saved_;
};

}  // namespace textio
