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


class Pane:
    """One tmux server with one pane running velpanel under a small shell wrapper that records
    the terminal settings before and after, and the exit status."""

    def __init__(self, width=80, height=25, args=(), files=None):
        self.dir = tempfile.mkdtemp(prefix="velpanel-term-")
        # Named after the pane's own directory: an object's id comes back once it is freed, and a
        # server just killed on that socket may still be going away.
        self.socket = "velpanel-test-%d-%s" % (os.getpid(), os.path.basename(self.dir))
        for name, content in (files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)
        quoted = " ".join("'%s'" % a for a in args)
        wrapper = os.environ.get("VELPANEL_WRAPPER", "")
        script = (
            "stty -a > before.txt; %s '%s' %s; echo $? > status.txt; stty -a > after.tmp; "
            "mv after.tmp after.txt; exec sleep 60" % (wrapper, BINARY, quoted)
        )
        self.tmux("new-session", "-d", "-s", "t", "-x", str(width), "-y", str(height),
                  "-c", self.dir, "sh", "-c", script)

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              check=True, capture_output=True, text=True).stdout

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

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        shutil.rmtree(self.dir, ignore_errors=True)


def sample():
    with open(SAMPLE, "rb") as f:
        return f.read()


class TerminalTest(unittest.TestCase):
    def pane(self, **kw):
        p = Pane(**kw)
        self.addCleanup(p.close)
        return p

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
        p = self.pane(width=120, height=40, args=["menu.scr"], files={"menu.scr": sample()})
        p.wait_for("^File conversion complete\\.")
        self.assertEqual(p.status(), 0)
        self.assertEqual(p.rows()[:5], BANNER)
        self.assertTrue(p.settings_unchanged())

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


if __name__ == "__main__":
    if shutil.which("tmux") is None:
        print("tmux is not installed: run scripts/install-deps.sh")
        sys.exit(1)
    unittest.main()
