// How `vsf lint` prints its findings: as a compiler does (with the line and a caret), as one
// line each for tools, or as JSON; which codes it prints, and repeats collapsed.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "vsf/file.h"
#include "vsf/finding.h"

namespace vsf_command {

enum class LintFormat { text, gcc, json };

struct LintChoice {
    LintFormat format = LintFormat::text;
    std::vector<vsf::Code> ignore;  ///< not printed
    std::vector<vsf::Code> only;    ///< when not empty, only these printed
    bool all = false;               ///< every repeat printed, none collapsed
    bool strict = false;            ///< a printed warning fails the file too
};

/// Reads "VSF101,VSF209" into `codes`; false with the unknown name in `bad` otherwise.
bool parse_codes(const std::string& list, std::vector<vsf::Code>& codes, std::string& bad);

/// Whether the choice prints a finding of this code.
bool printed(const LintChoice& choice, vsf::Code code);

/// Whether the findings fail the file: any error, printed or not; with `strict` a printed
/// warning too.
bool fails(const LintChoice& choice, const std::vector<vsf::Finding>& findings);

/// Prints the findings of one file in the text or gcc format. `name` is how the file is
/// called in the output; `file` gives the lines for the excerpts.
void print_findings(std::ostream& out, const LintChoice& choice, const std::string& name,
                    const vsf::File& file, const std::vector<vsf::Finding>& findings, bool utf8);

/// 29987 as "29,987", as the messages write numbers.
std::string grouped(std::int64_t number);

}  // namespace vsf_command
