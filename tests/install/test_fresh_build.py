#!/usr/bin/env python3
"""Builds from a fresh build folder, as a user starts: `make install` builds what it installs
and no test, and `-DVELPANEL_VSF=OFF` builds velpanel with the standard library alone.

Arguments: the source folder."""
import os
import re
import sys
import unittest

from installed import Scratch, files_below, run

SOURCE = os.path.abspath(sys.argv.pop(1))
# The libraries and programs that are installed, and those they are made of.
INSTALLED_TARGETS = {"textio_core", "textio_text", "textio_files", "textio_console", "textio",
                     "converter", "velpanel", "vsf", "vsf_command", "installed"}


def clean_environment():
    """The environment without the calling make's: the make run here is a make of its own."""
    env = dict(os.environ)
    for name in ("MAKEFLAGS", "MAKELEVEL", "MFLAGS", "DESTDIR"):
        env.pop(name, None)
    return env


class FreshBuildTest(unittest.TestCase):
    def setUp(self):
        self.scratch = Scratch("velpanel-fresh-")
        self.addCleanup(self.scratch.remove)

    def test_make_install_builds_what_it_installs_and_no_test(self):
        build, prefix = self.scratch.join("build"), self.scratch.join("prefix")
        result = run(["make", "-C", SOURCE, "install", "BUILD=" + build, "PREFIX=" + prefix,
                      "JOBS=4"], env=clean_environment(), timeout=600)
        built = set(re.findall(r"Built target (\S+)", result.stdout.decode()))
        self.assertEqual(built, INSTALLED_TARGETS)
        self.assertIn("bin/velpanel", files_below(prefix))
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            self.assertIn("VELPANEL_TESTS:BOOL=OFF\n", cache.read())

    def test_velpanel_alone_needs_the_standard_library_alone(self):
        build = self.scratch.join("build")
        run(["cmake", "-S", SOURCE, "-B", build, "-DVELPANEL_VSF=OFF", "-DVELPANEL_TESTS=OFF",
             "-DCMAKE_BUILD_TYPE=RelWithDebInfo"], env=clean_environment())
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            found = [line for line in cache if re.match(r"(CLI11|nlohmann_json)_DIR:", line)]
        self.assertEqual(found, [])
        result = run(["cmake", "--build", build, "-j", "4", "--target", "installed"],
                     env=clean_environment(), timeout=600)
        built = set(re.findall(r"Built target (\S+)", result.stdout.decode()))
        self.assertEqual(built, INSTALLED_TARGETS - {"vsf", "vsf_command"})
        self.assertTrue(os.access(os.path.join(build, "velpanel"), os.X_OK))
        self.assertFalse(os.path.exists(os.path.join(build, "vsf")))


if __name__ == "__main__":
    unittest.main()
