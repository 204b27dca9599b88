// prompt_input: the editor on keys and on redirected bytes, its echo, "Redo from start", Break.
#include "textio/console/prompt_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "textio/console/console.h"
#include "textio/console/console_fixture.h"
#include "textio/console/console_state.h"
#include "textio/console/vt_emulator.h"
#include "textio/core/break_request.h"

namespace {

using namespace textio;
using namespace textio_test;

// --- prompt_input on redirected input -------------------------------------------------------

struct Answer {
    std::string item;
    std::string transcript;
};

Answer answer_from(std::string_view input) {
    Console console(Output::stream, input);
    Text item = prompt_input("Name");
    return Answer{std::string(item.view()), console.sent()};
}

TEST(ConsolePrompt, RedirectedInputRunsThroughTheSameEditor) {
    // A carriage return ends the answer. In "ab\x1d\x05\r" the first code moves left onto b and
    // the second cuts from there, which leaves "a". The literal with \x1b is split before "de"
    // because d and e are hex digits and would be read as part of the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"  c:\\screens\\menu.scr  \r", "c:\\screens\\menu.scr"},
        {"\"  my file \"\r", "  my file "},
        {"\r", ""},
        {"   \r", ""},
        {"ab\ncd\r\n", "abcd"},      // a line feed is ignored
        {"abc\x1d\x1dX\r", "aXc"},   // control codes keep their actions
        {"abc\x0b\x12X\r", "Xabc"},  // Home, Insert
        {"abc\x1b"
         "de\r",
         "de"},                              // Esc erases the line
        {"abcdef\x0b\x06\x05\r", "abcdef"},  // Ctrl+Right to the end, Ctrl+End cuts nothing
        {"ab\x1d\x05\r", "a"},
        {"a\x7f\r", "a\x7f"},            // 127 is a character from a file
        {"ab\x1e\x1f\x07\x14\r", "ab"},  // no action, and the labels key
        {std::string(300, 'x') + "\r", std::string(255, 'x')},
    };
    for (const auto& [input, item] : cases) {
        Answer answer = answer_from(input);
        EXPECT_EQ(answer.item, item) << input;
        // The transcript is the same for all the inputs: neither the answer nor a refused key,
        // such as the 256th x, puts a byte into redirected output.
        EXPECT_EQ(answer.transcript, "Name? \r\n") << input;
    }
}

TEST(ConsolePrompt, MoreThanOneItemAsksAgain) {
    // The first line is refused for its comma and the second for the y after the closing quote;
    // only the third is one item. Two refusals therefore give three prompts.
    Answer answer = answer_from("a,b\r\"x\"y\rmenu\r");
    EXPECT_EQ(answer.item, "menu");
    EXPECT_EQ(answer.transcript,
              "Name? \r\n\r\nRedo from start\r\nName? \r\n\r\nRedo from start\r\nName? \r\n");
}

TEST(ConsolePrompt, ExhaustedInputRaises62AtTheCallersSite) {
    // "partial" fails because no carriage return accepts it. In "done\r\n" the first prompt takes
    // the text up to the carriage return, and the line feed left over is ignored, so the second
    // prompt runs out of input.
    for (std::string input : {"", "partial", "done\r\n"}) {
        Console console(Output::stream, input);
        if (input == "done\r\n") prompt_input("First");
        // The site is taken here and handed in, so the error can be compared with a known place in
        // the caller.
        Where here = Where::current();
        try {
            prompt_input("Name", here);
            ADD_FAILURE() << "no error for " << input;
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), 62);
            EXPECT_EQ(error.site(), call_site_of(here));
        }
    }
}

// --- prompt_input on the keyboard and the screen --------------------------------------------

TEST(ConsolePrompt, KeysEditTheLineOnTheScreen) {
    // In the fourth case Ctrl+Left goes to 0, Ctrl+Right to the end at 3, Left to 2, and Ctrl+End
    // cuts the c. Byte 127 from the keyboard rubs out a character, while from a file it is typed.
    // An escape directly followed by x counts as Alt+x and not as Esc, so the line survives, and d
    // then overwrites the c.
    const std::pair<std::string, std::string> cases[] = {
        {"abc\x1b[D\x1b[DX\r", "aXc"},
        {"abc\x1b[H\x1b[2~X\r", "Xabc"},
        {"abc\x1bOH\x1b[3~\r", "bc"},
        {"abc\x1b[1;5D\x1b[1;5C\x1b[D\x1b[1;5F\r", "ab"},
        {"abc\x7f\x7f\r", "a"},
        {"ab\x1b\x1b[Dx\r", "x"},  // Esc erases, Left at the start stays
        {"abc\x1b[A\x1b[B\r", "abc"},
        {"abc\x1bx\x1b[Dd\r", "abd"},  // Alt+x keeps the line
    };
    for (const auto& [keys, item] : cases) {
        Console console(Output::screen, keys, true);
        EXPECT_EQ(std::string(prompt_input("Name").view()), item) << keys;
        EXPECT_EQ(console.row(1), "Name? " + item) << keys;
        EXPECT_EQ(console.screen().row(), 2) << keys;
        EXPECT_EQ(console.screen().column(), 1) << keys;
    }
}

TEST(ConsolePrompt, ALongAnswerWrapsScrollsAndShrinksOnTheScreen) {
    std::string keys = std::string(100, 'w') + "\x15" + "short\r";
    Console console(Output::screen, keys, true);
    // These lines fill rows 1 to 23 and put the prompt on row 24. Its 6 columns and the 100
    // characters make 106, so 26 of them wrap onto a new row and the text scrolls up by one, which
    // moves the prompt to row 23.
    for (int i = 0; i < 23; ++i) print_line(Text("row " + std::to_string(i + 1)));
    Text item = prompt_input("Name");
    EXPECT_EQ(std::string(item.view()), "short");
    // The long line took rows 24 and 25-of-the-window, scrolling once; erased, only "short" stays.
    EXPECT_EQ(console.row(1), "row 2");
    EXPECT_EQ(console.row(23), "Name? short");
    EXPECT_EQ(console.row(24), "");
    EXPECT_EQ(console.screen().row(), 24);
    textio_test::VtEmulator vt(25, 80);
    vt.feed(console.sent());
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(vt.row_text(r), console.row(r)) << r;
}

TEST(ConsolePrompt, RedoFromStartOnTheScreen) {
    Console console(Output::screen, "a,b\r\r", true);
    EXPECT_EQ(std::string(prompt_input("Name").view()), "");
    EXPECT_EQ(console.row(1), "Name? a,b");
    EXPECT_EQ(console.row(2), "");
    EXPECT_EQ(console.row(3), "Redo from start");
    EXPECT_EQ(console.row(4), "Name?");
}

TEST(ConsolePrompt, RefusedKeysRingTheBellAndCtrlTShowsKeyLabels) {
    // The bell rings three times: for the 256th x, for Up and for Alt+b. Ctrl+T fills row 25 with
    // the labels and adds no ring. The literal is split before b, which would otherwise be read as
    // a hex digit of the escape.
    Console console(Output::screen,
                    std::string(256, 'x') +
                        "\x1b[A\x1b"
                        "b\x14\r",
                    true);
    prompt_input("N");
    EXPECT_EQ(console.screen().bell_count(), 3u);
    EXPECT_NE(console.row(25), "");
    EXPECT_NE(console.sent().find('\a'), std::string::npos);
}

TEST(ConsolePrompt, WithOutputRedirectedTheEchoGoesToTheTerminalOnly) {
    Console console(Output::stream, "abc\x1b[DX\r", true, true);
    EXPECT_EQ(std::string(prompt_input("Name").view()), "abX");
    EXPECT_EQ(console.sent(), "Name? \r\n");
    textio_test::VtEmulator vt(25, 80);
    vt.feed(console.echo.contents());
    // The echo terminal hasn't shown the prompt here, so the answer starts at column 1. Left put
    // the cursor on c, which X overwrote.
    EXPECT_EQ(vt.row_text(1), "abX");
    EXPECT_EQ(vt.row(), 2);
    EXPECT_TRUE(vt.unknown().empty());
}

TEST(ConsolePrompt, EchoOnTheTerminalFollowsAWrappedLine) {
    // The 100 characters take rows 1 and 2. Home has to go back up a row and End down again, and
    // the erase must clear both rows before "ok" is written on the first.
    std::string keys = std::string(100, 'a') + "\x1b[H" + "B" + "\x1b[F" + "\x15" + "ok\r";
    Console console(Output::stream, keys, true, true);
    EXPECT_EQ(std::string(prompt_input("Name").view()), "ok");
    textio_test::VtEmulator vt(25, 80);
    vt.feed(console.echo.contents());
    EXPECT_EQ(vt.row_text(1), "ok");
    EXPECT_EQ(vt.row_text(2), "");
    EXPECT_EQ(vt.row(), 2);
}

// Standard output through a pipe to a reader that shows it on the same terminal (tee): the
// terminal shows the prompt first, and the echo must start after it, also after a wrap.
TEST(ConsolePrompt, EchoStartsAfterThePromptThatAReaderOfThePipeShows) {
    struct Case {
        int columns;
        std::string prompt;
        std::string keys;
        std::vector<std::string> rows;
    };
    const std::string long_prompt(48, 'p');  // with "? " the prompt fills 50 columns
    // In 40 columns the long prompt fills row 1 and the first 10 columns of row 2, so the echo
    // starts at column 11 there. Of the 35 typed x's 30 fit on that row and 5 go to row 3, where
    // Backspace leaves 4.
    const std::vector<Case> cases = {
        {80, "Name", "abc\x1b[DX\r", {"Name? abX"}},
        {80, "Name", std::string(100, 'a') + "\x1b[HB\x1b[F\x15ok\r", {"Name? ok"}},
        {40, long_prompt, "abc\x1b[D\x1b[DZ\r", {long_prompt.substr(0, 40), "pppppppp? aZc"}},
        {40,
         long_prompt,
         std::string(35, 'x') + "\x08\r",
         {long_prompt.substr(0, 40), "pppppppp? " + std::string(30, 'x'), std::string(4, 'x')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Capture out;
        Capture echo;
        Input in(c.keys);
        ConsoleSetup setup;
        setup.in_fd = in.fd();
        setup.out_fd = out.fd();
        setup.output_is_console = false;
        setup.echo_fd = echo.fd();
        setup.prompt_on_echo_terminal = true;
        setup.size = TerminalSize{25, c.columns};
        console_start_on(setup);
        prompt_input(Text(c.prompt));
        console_flush();
        textio_test::VtEmulator vt(25, c.columns);
        // The prompt is fed by hand in the place of the pipe's reader, and before the echo, since
        // the echo's cursor moves count on it being there.
        vt.feed(c.prompt + "? ");
        vt.feed(echo.contents());
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            EXPECT_EQ(vt.row_text(static_cast<int>(r) + 1), c.rows[r]) << r + 1;
        }
        // The line ended, the cursor on a row the longer line no longer fills.
        EXPECT_EQ(vt.row(), static_cast<int>(c.rows.size()) + 1);
        EXPECT_EQ(vt.row_text(vt.row()), "");
        EXPECT_TRUE(vt.unknown().empty());
    }
}

TEST(ConsolePrompt, ATerminalWithoutCursorAddressingGetsPlainText) {
    Capture out;
    Input in("menx\x7fu.scr\x1b[D\x1b[D\r");
    ConsoleSetup setup;
    setup.in_fd = in.fd();
    setup.out_fd = out.fd();
    setup.addressable = false;
    console_start_on(setup);
    clear_screen();
    print_line("Banner");
    for (int n = 1; n <= 2; ++n) {
        cursor_to_column1();
        print_text("Reading line:");
        print_number(static_cast<std::int16_t>(n));
    }
    print_line();
    EXPECT_EQ(std::string(prompt_input("Name").view()), "menu.scr");
    console_flush();
    // Clearing the screen and going to column 1 send nothing here, so both counter rows stand on
    // one line. Backspace is sent as back, blank, back. After two Lefts Enter sends "cr" again,
    // which brings the cursor past the end of the text before the line ends.
    EXPECT_EQ(out.contents(),
              "Banner\r\nReading line: 1 Reading line: 2 \r\n"
              "Name? menx\b \bu.scr\b\bcr\r\n");
}

// --- Break ---------------------------------------------------------------------------------

// Break shows "*Break*" where the answer stands and hands the end to the program's ends.
TEST(ConsolePrompt, BreakOnTheScreenShowsItAfterTheAnswer) {
    Console console(Output::screen, "abc\x03k", true);
    EXPECT_THROW(prompt_input("Name"), BreakRequest);
    EXPECT_EQ(console.row(1), "Name? abc*Break*");
    EXPECT_EQ(console.row(2), "");
}

TEST(ConsolePrompt, BreakWithOutputRedirectedShowsItAfterTheEcho) {
    Console console(Output::stream, "abc\x03", true, true);
    EXPECT_THROW(prompt_input("Name"), BreakRequest);
    textio_test::VtEmulator vt(25, 80);
    vt.feed(console.echo.contents());
    EXPECT_EQ(vt.row_text(1), "abc*Break*");
    // The capture is read right after the exception, with no flush asked for in the test, so the
    // text must be out by then. The typed "abc" is only on the echo terminal.
    EXPECT_EQ(console.out.contents(), "Name? *Break*");
}

TEST(ConsolePrompt, BreakWithRedirectedStreams) {
    Console console(Output::stream, "abc\x03", false);
    EXPECT_THROW(prompt_input("Name"), BreakRequest);
    EXPECT_EQ(console.sent(), "Name? *Break*");
}

// --- the item of an accepted line ---------------------------------------------------------

TEST(ConsolePromptItem, OneItemOrRedo) {
    struct Case {
        std::string line;
        bool redo;
        std::string item;
    };
    // Blanks may stand before the opening quote and after the closing one, and anything else after
    // it means redo. Without a closing quote the item runs to the end of the line, its last blank
    // included. In the unquoted " name \t" the tab at the end stops the trimming, so the blank
    // before it stays too. A quote inside an unquoted item is a plain character.
    const Case cases[] = {
        {"  c:\\screens\\menu.scr  ", false, "c:\\screens\\menu.scr"},
        {"\"  my file.scr \"", false, "  my file.scr "},
        {"  \"quoted\"   ", false, "quoted"},
        {"\"no closing quote ", false, "no closing quote "},
        {"a,b", true, ""},
        {"a,", true, ""},
        {"\"a\"b", true, ""},
        {"\"a\",b", true, ""},
        {"", false, ""},
        {"     ", false, ""},
        {"\t\n name \t", false, "name \t"},  // only blanks are trimmed from the item
        {"MiXeD.Scr", false, "MiXeD.Scr"},
        {"ab\"c", false, "ab\"c"},
    };
    for (const Case& c : cases) {
        // No value means redo, while an empty string is a valid answer, as for a line of blanks.
        std::optional<std::string> item = parse_item(c.line);
        EXPECT_EQ(!item.has_value(), c.redo) << c.line;
        if (item) {
            EXPECT_EQ(*item, c.item) << c.line;
        }
    }
}

}  // namespace
