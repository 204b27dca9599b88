// The findings of `vsf lint`, each with an example, for `vsf help lint`.
#pragma once

namespace vsf_command {

inline constexpr const char* lint_findings = R"(
Each finding reads FILE:LINE: error: or FILE:LINE: warning:, then the message
and, where one helps, a hint in parentheses. Line numbers are those velpanel
shows; a finding about the file's name (how velpanel, given FILE as its
argument, reaches it) reads FILE: with no line. Exit status: 0 velpanel
converts every file (warnings alone do not fail one unless --strict), 1 it
would not convert one, 2 a file cannot be read.

Errors: velpanel would not convert the file.
  no control lines          the first line does not begin with "!"
  control line without a comma                   !MAIN 20
  declared length ... is below 1                 !MAIN,0   !MAIN,-2   !MAIN,X
  length ... does not fit 16 bits                !MAIN,40000
  more than 1000 control lines                   on the 1001st control line
  more than 32,767 lines                         line 32768
  the file ends inside screen N (NAME)           !MAIN,5 with 3 lines left
  every line begins with "!"                     no separator line after them
  screen N (NAME) would start at byte ...        an offset past 999999
  the whole file reads as one line               lines that end in LF alone
  line longer than 32,766 characters
  line too long to take its line end             32,766 characters and CR LF
  control line too long to take its offset field
  the name ends in .VSF: the target ...          menu.vsf
  the target ... is the source itself, by a link
  the target MENU.VSF is a directory             or read-only, no ordinary file
  the work file VELPANEL.TMP is a directory      or read-only, no ordinary file
  the directory of ... cannot be written         the target is made there
  velpanel cannot name its target ...            abcdefghij: ABCDEFGHIJ.VSF
  its DOS name passes 129 characters             reach it by a short link
  no DOS name reaches it                         link/.. that leads elsewhere

Warnings: velpanel converts the file, perhaps not as expected.
  reached as CUSTOM~1.SCR; writes CUSTOM~1.VSF   customers.scr
  line longer than 80 characters (N)             a screen or separator line
  length "3.6" declares 4 lines                  also 1 2 (12), &H10 (16), +3
  the length text begins with blanks             !HELP, 2
  line ends in CR LF, the first line in CR       all get the first line's end
  an LF that does not end the line               a lone LF is text
  Ctrl-Z at byte N ends the file                 the bytes after it are not read
  N NUL bytes dropped
  N lines after the last screen, not carried
  trailing blanks removed
)";

}  // namespace vsf_command
