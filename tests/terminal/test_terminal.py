#!/usr/bin/env python3
"""The real binary on a terminal: tmux runs it in a pane of a given size, keys go in as the
terminal sends them, and the pane's rows are compared with what the screen must show."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from itertools import count

BINARY = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build/velpanel"
HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE = os.path.join(HERE, "..", "..", "examples", "menu.scr")

BANNER = [
    " " * 19 + "VELLANDOR SCREEN FILE CONVERSION UTILITY",
    " " * 33 + "Version 1.01",
    " " * 18 + "Turns screen files into indexed VSF files",
    " " * 15 + "for programs that read their screens by seeking",
    "",
]
PROMPT = "Enter complete path and name of file to convert? "
SERVERS = count()
# How the job-control tests start the program: without the wrapper, since valgrind emulates
# signals itself and does not stop for a SIGTSTP raised again by the program's handler.
COMMAND = "'%s'" % BINARY


class Pane:
    """One tmux server with one pane running velpanel under a small shell wrapper that records
    the terminal settings before and after, and the exit status."""

    def __init__(self, width=80, height=25, args=(), files=None, env="", raw=False,
                 wrapped=True):
        """`env` goes before the command (such as "TERM=dumb" or "env -u TERM"); with `raw`
        every byte the program sends to the terminal is kept in raw.bin; without `wrapped` the
        program runs without VELPANEL_WRAPPER (job control, which valgrind does not follow)."""
        self.make_scratch(files)
        quoted = " ".join("'%s'" % a for a in args)
        wrapper = os.environ.get("VELPANEL_WRAPPER", "") if wrapped else ""
        # The program starts once the pipe that keeps its bytes is attached.
        gate = "while [ ! -e go ]; do sleep 0.02; done; " if raw else ""
        script = (
            "%sstty -a > before.txt; %s %s '%s' %s; echo $? > status.txt; stty -a > after.tmp; "
            "mv after.tmp after.txt; exec sleep 60" % (gate, env, wrapper, BINARY, quoted)
        )
        self.start("-x", str(width), "-y", str(height), "sh", "-c", script)
        if raw:
            self.tmux("pipe-pane", "-o", "-t", "t", "cat > '%s'" % os.path.join(self.dir, "raw.bin"))
            open(os.path.join(self.dir, "go"), "w").close()

    def make_scratch(self, files):
        self.dir = tempfile.mkdtemp(prefix="velpanel-term-",
                                    dir=os.environ.get("TMPDIR") or None)
        # A fresh name for every server: an object's id comes back once the object is gone.
        self.socket = "velpanel-test-%d-%d" % (os.getpid(), next(SERVERS))
        for name, content in (files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              check=True, capture_output=True, text=True).stdout

    def start(self, *args):
        """Starts the server with its pane; a failed start leaves no scratch directory."""
        try:
            self.tmux("new-session", "-d", "-s", "t", "-c", self.dir, *args)
        except BaseException:
            self.close()
            raise

    def rows(self):
        return self.tmux("capture-pane", "-p", "-t", "t").split("\n")

    def text(self):
        return "\n".join(self.rows())

    def key_after_pause(self, key):
        """The key wait discards what is typed during its short pause, so a key for it comes
        a little later."""
        time.sleep(0.6)
        self.keys(key, literal=True)

    def keys(self, *keys, literal=False):
        self.tmux("send-keys", "-t", "t", *(["-l"] if literal else []), *keys)

    def wait_for(self, pattern, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if re.search(pattern, self.text(), re.M):
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %r; screen:\n%s" % (pattern, self.text()))

    def status(self, timeout=60):
        path = os.path.join(self.dir, "status.txt")
        deadline = time.time() + timeout
        while time.time() < deadline:
            if os.path.exists(os.path.join(self.dir, "after.txt")):
                with open(path) as f:
                    return int(f.read())
            time.sleep(0.05)
        raise AssertionError("the program did not end; screen:\n%s" % self.text())

    def settings_unchanged(self):
        with open(os.path.join(self.dir, "before.txt")) as b, \
                open(os.path.join(self.dir, "after.txt")) as a:
            return b.read() == a.read()

    def program_pid(self):
        shell = self.tmux("display-message", "-p", "-t", "t", "#{pane_pid}").strip()
        return int(subprocess.run(["pgrep", "-P", shell], capture_output=True, text=True,
                                  check=True).stdout.split()[0])

    def cursor(self):
        """Row and column of the pane's cursor, from 1."""
        x, y = self.tmux("display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}").split()
        return int(y) + 1, int(x) + 1

    def tty(self):
        return self.tmux("display-message", "-p", "-t", "t", "#{pane_tty}").strip()

    def settings_now(self):
        """The pane terminal's settings as another process reads them."""
        return subprocess.run(["stty", "-a", "-F", self.tty()], capture_output=True, text=True,
                              check=True).stdout

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        # The pane's shell may still write a file while it goes away.
        for _ in range(40):
            shutil.rmtree(self.dir, ignore_errors=True)
            if not os.path.exists(self.dir):
                return
            time.sleep(0.05)


def sample():
    with open(SAMPLE, "rb") as f:
        return f.read()


def process_state(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0]


def children_of(pid):
    return subprocess.run(["pgrep", "-P", str(pid)], capture_output=True,
                          text=True).stdout.split()


def wait_until(condition, what, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class Shell(Pane):
    """An interactive bash with job control in a pane, for runs in the background and stops."""

    def __init__(self, files=None):
        self.make_scratch(files)
        self.start("-x", "80", "-y", "25", "env", "PS1=$ ", "bash", "--norc", "--noprofile", "-i")
        self.wait_for(r"^\$$")
        self.run("stty -a > before.txt")
        self.wait_file("before.txt")

    def run(self, command):
        self.keys(command, literal=True)
        self.keys("Enter")

    def wait_file(self, name, timeout=30):
        path = os.path.join(self.dir, name)
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, name, timeout)
        with open(path) as f:
            return f.read()

    def settings_unchanged(self):
        self.run("stty -a > after.tmp; mv after.tmp after.txt")
        return self.wait_file("after.txt") == self.wait_file("before.txt")

    def background_pid(self):
        return int(self.wait_file("pid.txt"))


class TerminalTest(unittest.TestCase):
    def pane(self, **kw):
        p = Pane(**kw)
        self.addCleanup(p.close)
        return p

    def shell(self, **kw):
        s = Shell(**kw)
        self.addCleanup(s.close)
        return s

    def test_banner_prompt_editing_and_conversion(self):
        p = self.pane(files={"menu.scr": sample()})
        p.wait_for(re.escape(PROMPT.rstrip()))
        self.assertEqual(p.rows()[:5], BANNER)
        # Overwrite is the default: Left twice and "cr" mends the name.
        p.keys("menu.sxx", literal=True)
        p.keys("Left", "Left")
        p.keys("cr", literal=True)
        # Home, Insert and a typed "x" put an x in front; Delete takes it away again.
        p.keys("Home", "IC")
        p.keys("x", literal=True)
        p.wait_for(re.escape(PROMPT + "xmenu.scr"))
        p.keys("Home", "DC")
        p.wait_for(re.escape(PROMPT + "menu.scr") + "$")
        p.keys("Enter")
        p.wait_for("^File conversion complete\\.")
        self.assertEqual(p.status(), 0)
        rows = p.rows()
        self.assertEqual(rows[5], PROMPT + "menu.scr")
        self.assertEqual(rows[7], "File open successful.  Proceeding with conversion.")
        self.assertEqual(rows[8].rstrip(), "Preprocessing line: 16")
        self.assertEqual(rows[9].rstrip(), "Reading line: 15")
        self.assertEqual(rows[10].rstrip(), "Writing line: 11  ** WARNING: Line longer than 80 chars!")
        self.assertEqual(rows[11].rstrip(), "Writing line: 15")
        self.assertEqual(rows[12], "File conversion complete.")
        with open(os.path.join(HERE, "..", "..", "examples", "MENU.VSF"), "rb") as expected:
            self.assertEqual(p.read("MENU.VSF"), expected.read())
        self.assertTrue(p.settings_unchanged())

    def test_break_at_the_prompt(self):
        p = self.pane()
        p.wait_for(re.escape(PROMPT.rstrip()))
        p.keys("abc", literal=True)
        p.keys("C-c")
        p.wait_for("^Hit any key to return to system")
        rows = p.rows()
        self.assertEqual(rows[5], PROMPT + "abc*Break*")
        self.assertEqual(rows[6], "Hit any key to return to system")
        p.key_after_pause("q")
        self.assertEqual(p.status(), 130)
        self.assertTrue(p.settings_unchanged())

    def test_fatal_error_report_waits_for_a_key(self):
        p = self.pane(args=["empty.scr"], files={"empty.scr": b""})
        p.wait_for("^Hit any key to return to system")
        text = p.text()
        self.assertRegex(text, "\nInput past end of file in line 21 of module VELPANEL at address "
                               "[0-9A-F]{4}:[0-9A-F]{4}\n")
        p.key_after_pause("x")
        self.assertEqual(p.status(), 2)
        self.assertTrue(p.settings_unchanged())

    def test_larger_terminal_keeps_the_screen_top_left(self):
        screens = []
        for width, height in ((80, 25), (120, 40)):
            p = self.pane(width=width, height=height, args=["menu.scr"],
                          files={"menu.scr": sample()})
            p.wait_for("^File conversion complete\\.")
            self.assertEqual(p.status(), 0)
            self.assertTrue(p.settings_unchanged())
            screens.append((p.rows()[:height], p.cursor()))
        self.assertEqual(screens[0][0][:5], BANNER)
        self.assertEqual(screens[1][0][:25], screens[0][0])
        self.assertEqual(set(screens[1][0][25:]), {""})
        self.assertEqual(screens[1][1], screens[0][1])

    def test_smaller_terminal_still_converts(self):
        p = self.pane(width=60, height=15, args=["menu.scr"], files={"menu.scr": sample()})
        self.assertEqual(p.status(), 0)
        self.assertEqual(p.read("MENU.VSF")[:14], b"!MAIN,4,000076")
        self.assertTrue(p.settings_unchanged())

    def test_signals_during_a_conversion_restore_the_terminal(self):
        # Big enough that the conversion is still running when the signal comes.
        source = b"!A,30000\r\n--\r\n" + (b"x" * 2000 + b"\r\n") * 30000
        for signal_name, number in (("TERM", 15), ("HUP", 1)):
            with self.subTest(signal_name):
                p = self.pane(args=["slow.scr"], files={"slow.scr": source})
                p.wait_for("Preprocessing line:")
                subprocess.run(["kill", "-" + signal_name, str(p.program_pid())], check=True)
                self.assertEqual(p.status(), 128 + number)
                self.assertTrue(p.settings_unchanged())
                self.assertEqual(p.read("slow.scr"), source)

    def test_signals_while_writing_leave_an_empty_target(self):
        source = b"!A,30000\r\n--\r\n" + (b"x" * 2000 + b"\r\n") * 30000
        for signal_name, number in (("TERM", 15), ("HUP", 1)):
            with self.subTest(signal_name):
                p = self.pane(args=["slow.scr"], files={"slow.scr": source})
                target = os.path.join(p.dir, "SLOW.VSF")
                # The target grows only while "Writing line" counts, a short while: looked at
                # often.
                deadline = time.time() + 60
                while not (os.path.exists(target) and os.path.getsize(target) > 0):
                    self.assertLess(time.time(), deadline, "the target's first bytes")
                    time.sleep(0.001)
                subprocess.run(["kill", "-" + signal_name, str(p.program_pid())], check=True)
                self.assertEqual(p.status(), 128 + number)
                self.assertEqual(os.path.getsize(target), 0)
                self.assertTrue(os.path.exists(os.path.join(p.dir, "VELPANEL.TMP")))
                self.assertEqual(p.read("slow.scr"), source)
                self.assertTrue(p.settings_unchanged())

    def test_small_windows_show_the_outcome(self):
        bad = b"!A,X\r\n--\r\n"
        for width, height in ((80, 12), (40, 10)):
            with self.subTest("%dx%d" % (width, height)):
                done = self.pane(width=width, height=height, args=["menu.scr"],
                                 files={"menu.scr": sample()})
                self.assertEqual(done.status(), 0)
                rows = [r for r in done.rows() if r.strip()]
                self.assertEqual(rows[-2:], ["Writing line: 15",
                                             "File conversion complete."[:width]])
                fatal = self.pane(width=width, height=height, args=["bad.scr"],
                                  files={"bad.scr": bad})
                self.assertEqual(fatal.status(), 1)
                self.assertIn("FATAL ERROR in line 1 : Invalid screen length."[:width],
                              fatal.rows())
                report = self.pane(width=width, height=height, args=["empty.scr"],
                                   files={"empty.scr": b""})
                report.wait_for("^Hit any key to return to system")
                rows = report.rows()
                at = rows.index("Hit any key to return to system")
                self.assertEqual(report.cursor(), (at + 1, 32))
                self.assertTrue(rows[at - 2].startswith("Input past end of file in line 21"[:width]))
                report.key_after_pause("x")
                self.assertEqual(report.status(), 2)
                self.assertTrue(report.settings_unchanged())

    def test_narrow_window_follows_the_typed_name(self):
        p = self.pane(width=40, height=10, files={"menu.scr": sample()})
        p.wait_for(re.escape(PROMPT[10:].rstrip()) + "$")
        name = "a/rather/long/directory/name/" * 2 + "menu.scr"
        p.keys(name, literal=True)
        # Prompt and name take 49 + 66 characters: the cursor is in column 36 of the second row.
        p.wait_for(re.escape(name[31:]) + "$")
        row, column = p.cursor()
        self.assertEqual(column, 36)
        self.assertEqual(p.rows()[row - 1], (PROMPT + name)[80:])
        # Home goes back to column 50 of the prompt's row: the window shows columns 11 to 50.
        p.keys("Home")
        wait_until(lambda: p.cursor()[1] == 40, "the cursor at the right edge")
        self.assertEqual(p.rows()[p.cursor()[0] - 1], (PROMPT + name)[10:50])
        p.keys("C-u")
        p.keys("menu.scr", literal=True)
        p.keys("Enter")
        self.assertEqual(p.status(), 0)
        self.assertIn("File conversion complete.", p.rows())
        self.assertTrue(p.settings_unchanged())

    def stopped_and_continued(self):
        """A shell whose foreground velpanel, at the prompt, was stopped with SIGTSTP while
        something else wrote on the terminal, and continued with fg."""
        s = self.shell(files={"menu.scr": sample()})
        s.run("clear; " + COMMAND)
        s.wait_for(re.escape(PROMPT.rstrip()))
        pid = s.program_pid()
        raw = s.settings_now()
        subprocess.run(["kill", "-TSTP", str(pid)], check=True)
        wait_until(lambda: process_state(pid) == "T", "the stop")
        s.wait_for(r"^\[1\]\+ +Stopped")
        # Stopped, the terminal is as it was found.
        self.assertNotEqual(s.settings_now(), raw)
        with open(s.tty(), "w") as tty:
            tty.write("scribble\r\n")
        s.run("fg")
        wait_until(lambda: s.settings_now() == raw, "the modes taken again")
        s.wait_for(re.escape(PROMPT.rstrip()) + "$")
        self.assertEqual(s.rows()[:6], BANNER + [PROMPT.rstrip()])
        return s

    def test_stop_and_continue_at_the_prompt(self):
        s = self.stopped_and_continued()
        s.keys("menu.sxx", literal=True)
        s.keys("Left", "Left")
        s.keys("cr", literal=True)
        s.keys("Enter")
        s.wait_for(r"^File conversion complete\.\n\$$")
        rows = s.rows()
        self.assertEqual(rows[:6], BANNER + [PROMPT + "menu.scr"])
        self.assertEqual(rows[12], "File conversion complete.")
        self.assertNotIn("scribble", s.text())
        self.assertTrue(s.settings_unchanged())

    def test_break_after_a_stop_and_continue(self):
        s = self.stopped_and_continued()
        s.keys("abc", literal=True)
        s.keys("C-c")
        s.wait_for("^Hit any key to return to system")
        self.assertEqual(s.rows()[5], PROMPT + "abc*Break*")
        s.key_after_pause("q")
        s.wait_for(r"^\$$")
        self.assertTrue(s.settings_unchanged())

    def test_a_stop_the_system_discards_leaves_the_prompt_working(self):
        # The pane's shell has no job control, so the program's process group is orphaned and
        # the system discards the stop: the program goes on, and its keys stay raw.
        p = self.pane()
        p.wait_for(re.escape(PROMPT.rstrip()))
        raw = p.settings_now()
        subprocess.run(["kill", "-TSTP", str(p.program_pid())], check=True)
        p.keys("abc", literal=True)
        p.wait_for(re.escape(PROMPT + "abc") + "$")
        self.assertEqual(p.settings_now(), raw)
        p.keys("C-c")
        p.wait_for("^Hit any key to return to system")
        self.assertEqual(p.rows()[5], PROMPT + "abc*Break*")
        p.key_after_pause("q")
        self.assertEqual(p.status(), 130)
        self.assertTrue(p.settings_unchanged())

    def test_a_long_conversion_shows_its_progress_across_a_stop(self):
        source = b"!A,30000\r\n--\r\n" + (b"x" * 2000 + b"\r\n") * 30000
        s = self.shell(files={"slow.scr": source})
        s.run("clear; %s slow.scr" % COMMAND)
        s.wait_for("Preprocessing line:")
        pid = s.program_pid()
        subprocess.run(["kill", "-TSTP", str(pid)], check=True)
        wait_until(lambda: process_state(pid) == "T", "the stop")
        s.wait_for(r"^\[1\]\+ +Stopped")
        s.run("fg; echo $? > status.txt")
        # Continued, the rows go on counting while the passes run, not only at their ends.
        seen = set()
        deadline = time.time() + 120
        while "File conversion complete." not in s.rows() and time.time() < deadline:
            seen.update(re.findall(r"^(\w+) line: (\d+)", s.text(), re.M))
            time.sleep(0.02)
        self.assertEqual(s.wait_file("status.txt").strip(), "0")
        self.assertGreaterEqual(len([n for _, n in seen if n != "30002"]), 3, seen)
        self.assertEqual(s.read("SLOW.VSF")[:17], b"!A,30000,000022\r\n")
        self.assertTrue(s.settings_unchanged())

    def test_background_runs(self):
        s = self.shell(files={"menu.scr": sample()})
        # Needing no key, it runs to its end in the background.
        s.run(COMMAND + " menu.scr & wait $!; echo $? > status.txt")
        self.assertEqual(s.wait_file("status.txt").strip(), "0")
        with open(os.path.join(HERE, "..", "..", "examples", "MENU.VSF"), "rb") as expected:
            self.assertEqual(s.read("MENU.VSF"), expected.read())
        self.assertTrue(s.settings_unchanged())
        # At the prompt it needs the terminal: stopped until it is brought to the foreground.
        os.remove(os.path.join(s.dir, "MENU.VSF"))
        s.run("clear; %s & echo $! > pid.txt" % COMMAND)
        pid = s.background_pid()
        wait_until(lambda: process_state(pid) == "T", "the stop at the prompt")
        s.run("fg")
        s.wait_for(re.escape(PROMPT.rstrip()) + "$")
        s.keys("menu.scr", literal=True)
        s.keys("Enter")
        s.wait_for(r"^File conversion complete\.\n\$$")
        self.assertEqual(s.read("MENU.VSF")[:14], b"!MAIN,4,000076")
        self.assertTrue(s.settings_unchanged())

    def test_background_prompt_leaves_the_shell_screen_alone_until_fg(self):
        s = self.shell(files={"menu.scr": sample()})
        s.run("clear; %s & echo $! > pid.txt" % COMMAND)
        pid = s.background_pid()
        wait_until(lambda: process_state(pid) == "T", "the stop before the prompt")
        s.run("seq 1 30")
        # The shell tells of the stop before its next prompt: before the seq when the stop came
        # while it was still drawing the prompt, else after it.
        s.wait_for(r"^30\n+(\[1\]\+ +Stopped.*\n)?\$$")
        self.assertRegex(s.text(), r"\[1\]\+ +Stopped")
        # Nothing drawn: no banner, the whole screen scrolls, row 25 included.
        self.assertNotIn("VELLANDOR", s.text())
        self.assertEqual(s.tmux("display-message", "-p", "-t", "t",
                                "#{scroll_region_upper} #{scroll_region_lower}").split(),
                         ["0", "24"])
        self.assertEqual(s.rows()[24], "$")
        s.run("fg")
        s.wait_for(re.escape(PROMPT.rstrip()) + "$")
        self.assertEqual(s.rows()[:5], BANNER)
        s.keys("menu.scr", literal=True)
        s.keys("Enter")
        s.wait_for(r"^File conversion complete\.\n\$$")
        self.assertEqual(s.read("MENU.VSF")[:14], b"!MAIN,4,000076")
        self.assertTrue(s.settings_unchanged())

    def test_background_prompt_on_a_dumb_terminal_waits_for_fg_too(self):
        s = self.shell(files={"menu.scr": sample()})
        s.run("clear; TERM=dumb %s & echo $! > pid.txt" % COMMAND)
        pid = s.background_pid()
        wait_until(lambda: process_state(pid) == "T", "the stop before the prompt")
        # Not even a blank of the banner moved the shell's cursor.
        s.run("echo mark")
        s.wait_for("^mark$")
        self.assertIn("$ echo mark", s.rows())
        self.assertNotIn("VELLANDOR", s.text())
        s.run("fg")
        s.wait_for(re.escape(PROMPT.rstrip()) + "$")
        self.assertIn(BANNER[0].strip(), s.text())
        s.keys("menu.scr", literal=True)
        s.keys("Enter")
        s.wait_for(r"^File conversion complete\.\r?\n\$$")
        self.assertEqual(s.read("MENU.VSF")[:14], b"!MAIN,4,000076")
        self.assertTrue(s.settings_unchanged())

    def test_under_timeout_the_run_stops_before_drawing(self):
        # timeout runs the program in a process group of its own, in the background; a name
        # that does not exist leads to the prompt as well.
        for args in ([], ["nothere.scr"]):
            with self.subTest(args=args):
                p = self.pane(env="timeout 3", args=args, raw=True, wrapped=False)
                shell = p.tmux("display-message", "-p", "-t", "t", "#{pane_pid}").strip()

                def program_stopped():
                    # The pane's shell runs timeout, which runs the program.
                    timeout = children_of(shell)
                    program = children_of(timeout[0]) if timeout else []
                    return bool(program) and process_state(int(program[0])) == "T"
                wait_until(program_stopped, "the stop before the prompt")
                self.assertEqual(p.status(), 124)
                # Not a byte reached the terminal, stopped or ended by timeout's SIGTERM.
                self.assertEqual(p.read("raw.bin"), b"")
                self.assertTrue(p.settings_unchanged())

    def test_pipe_to_tee_keeps_the_prompt_on_the_screen(self):
        s = self.shell(files={"menu.scr": sample()})
        s.run("clear; %s | tee log" % COMMAND)
        s.wait_for(re.escape(PROMPT.rstrip()) + "$")
        s.keys("menu.sxx", literal=True)
        s.keys("Left", "Left")
        s.keys("cr", literal=True)
        s.wait_for("^" + re.escape(PROMPT + "menu.scr") + "$")
        s.keys("Enter")
        s.wait_for(r"complete\.\n\$$")
        self.assertEqual(s.read("MENU.VSF")[:14], b"!MAIN,4,000076")
        log = s.read("log")
        self.assertTrue(log.startswith(b" " * 19 + b"VELLANDOR"))
        self.assertIn(PROMPT.encode() + b"\r\n", log)
        self.assertTrue(s.settings_unchanged())

    def test_linux_console_function_keys_and_split_sequences(self):
        p = self.pane(files={"menu.scr": sample()}, env="TERM=linux")
        p.wait_for(re.escape(PROMPT.rstrip()))
        p.keys("menu.scx", literal=True)
        # F1 of the Linux console: a key without an action, nothing typed.
        p.keys("\x1b[[A", literal=True)
        # Left, split over two reads 300 ms apart, then r over the x.
        p.keys("\x1b[", literal=True)
        time.sleep(0.3)
        p.keys("D", literal=True)
        p.keys("r", literal=True)
        p.wait_for("^" + re.escape(PROMPT + "menu.scr") + "$")
        p.keys("Enter")
        self.assertEqual(p.status(), 0)
        self.assertEqual(p.read("MENU.VSF")[:14], b"!MAIN,4,000076")
        self.assertTrue(p.settings_unchanged())

    def test_dumb_terminal_gets_the_stream_form(self):
        transcript = subprocess.run([BINARY], input=b"menu.scr\r", capture_output=True,
                                    cwd=os.path.dirname(SAMPLE)).stdout
        for env in ("TERM=dumb", "env -u TERM"):
            with self.subTest(env):
                p = self.pane(files={"menu.scr": sample()}, env=env, raw=True)
                p.wait_for(re.escape(PROMPT.rstrip()))
                p.keys("menx", literal=True)
                p.keys("BSpace")
                p.keys("u.scr", literal=True)
                p.keys("Enter")
                self.assertEqual(p.status(), 0)
                self.assertEqual(p.read("MENU.VSF")[:14], b"!MAIN,4,000076")
                wait_until(lambda: p.read("raw.bin").endswith(b"complete.\r\r\n"), "the bytes")
                sent = p.read("raw.bin")
                self.assertNotIn(b"\x1b", sent)
                # The terminal's own output processing puts a CR before each LF.
                sent = sent.replace(b"\r\r\n", b"\r\n")
                typed = b"menx\b \bu.scr"
                at = transcript.index(b"? ") + 2
                self.assertEqual(sent, transcript[:at] + typed + transcript[at:])
                self.assertTrue(p.settings_unchanged())


if __name__ == "__main__":
    if shutil.which("tmux") is None:
        print("tmux is not installed: run scripts/install-deps.sh")
        sys.exit(1)
    unittest.main()
