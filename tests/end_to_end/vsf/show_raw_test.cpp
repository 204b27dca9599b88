// `vsf show --raw` writes a screen's bytes as the target stores them: its line terminators, and
// a lone LF that is text, exactly; the plain form decodes the same lines.
#include <gtest/gtest.h>

#include "support/process_run.h"

namespace {

using namespace test_support;
using test_support::ScratchDir;
using test_support::write_file;

struct RawCase {
    const char* terminators;
    std::string source;
    std::string screen_one;  ///< its bytes as stored
    std::string shown;       ///< the plain form, in the C locale
};

TEST(VsfShowRaw, WritesTheStoredBytes) {
    const std::vector<RawCase> cases = {
        {"CR LF", "!A,2\r\n!B,1\r\n-\r\nline one\r\nline\ntwo\r\n-\r\nb\r\n",
         "line one\r\nline\ntwo\r\n", "line one\nline?two\n"},
        {"CR", "!A,2\r-\rone\rtw\no\r", "one\rtw\no\r", "one\ntw?o\n"},
        {"CR LF, a blank line", "!A,3\r\n-\r\n\r\n \r\nlast\r\n", "\r\n\r\nlast\r\n", "\n\nlast\n"},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.terminators);
        ScratchDir dir;
        write_file(dir.file("raw.scr"), c.source);
        test_support::RunResult converted = test_support::run_velpanel(dir.path(), {"raw.scr"});
        ASSERT_EQ(converted.status, 0) << converted.output;
        CommandResult raw = run_vsf(dir.path(), {"show", "--raw", "RAW.VSF", "1"});
        EXPECT_EQ(raw.status, 0) << raw.err;
        EXPECT_EQ(raw.out, c.screen_one);
        CommandResult shown = run_vsf(dir.path(), {"show", "RAW.VSF", "a"});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.out, c.shown);
    }
}

}  // namespace
