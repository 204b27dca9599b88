// `vsf lint --fix`: a file mended where lint can mend it, written only when no error is left;
// with --diff the change printed instead.
#include <iostream>

#include "commands.h"
#include "lint_format.h"
#include "replace_file.h"
#include "textio/text/glyphs.h"
#include "unified_diff.h"
#include "vsf/error.h"
#include "vsf/fix.h"
#include "vsf/lint.h"
#include "vsf/lint_names.h"
#include "vsf/text_kind.h"

namespace vsf_command {

int fix_file(const std::string& path, const LintChoice& choice, bool diff) {
    bool utf8 = textio::locale_is_utf8();
    vsf::File file(path);
    std::string before = file.read_all();
    vsf::Fixed fixed = vsf::fix(before, vsf::text_kind(file).utf8);
    if (fixed.refusal) {
        std::vector<vsf::Finding> found = vsf::lint_names(path);
        for (vsf::Finding& f : vsf::lint(file)) found.push_back(std::move(f));
        print_findings(std::cout, choice, path, file, found, utf8);
        report_error(path, "not fixed: " + fixed.refusal->message);
        return status_problem;
    }
    // The name's findings count too: a target velpanel cannot write is an error left. The
    // mended bytes are linted in memory: no copy beside the file changes the directory's names.
    std::vector<vsf::Finding> left = vsf::lint_names(path);
    vsf::File mended = vsf::File::in_memory(path, fixed.bytes);
    for (vsf::Finding& f : vsf::lint(mended)) left.push_back(std::move(f));
    if (vsf::has_error(left)) {
        print_findings(std::cout, choice, path, mended, left, utf8);
        report_error(path, "not fixed: --fix cannot mend the errors above");
        return status_problem;
    }
    if (diff) {
        std::cout << unified_diff(path, before, fixed.bytes);
    } else {
        if (fixed.bytes != before) {
            // A file changed meanwhile would lose those changes to the mended copy.
            file.check_unchanged();
            replace_file(path, [&](std::ostream& out) { out << fixed.bytes; });
        }
        print_findings(std::cout, choice, path, mended, left, utf8);
    }
    return fails(choice, left) ? status_problem : status_sound;
}

}  // namespace vsf_command
