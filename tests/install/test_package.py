#!/usr/bin/env python3
"""The Debian package that `make package` builds: its name, fields and contents, and, unpacked
into a scratch root with dpkg -x, the installed commands on the bundled sample and both manual
pages read from there.

Arguments: the build folder, 1 when the companion (vsf) is built, 1 when it has an example
program, and the compiler flags a consumer of the library needs (the sanitizers of a sanitizer
build)."""
import glob
import os
import re
import sys
import unittest

from installed import (MANUAL_PAGES, Scratch, check_target, convert_sample,
                       example_finds_a_screen, read_manual, run)

BUILD = os.path.abspath(sys.argv.pop(1))
WITH_VSF = sys.argv.pop(1) == "1"
WITH_EXAMPLE = sys.argv.pop(1) == "1"
CONSUMER_FLAGS = sys.argv.pop(1) if len(sys.argv) > 1 else ""


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Scratch("velpanel-package-")
        # Removed even when the rest of this set-up fails.
        cls.addClassCleanup(cls.scratch.remove)
        out = cls.scratch.join("out")
        run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
             "-B", out])
        cls.packages = glob.glob(os.path.join(out, "*.deb"))
        cls.package = cls.packages[0] if len(cls.packages) == 1 else None
        cls.root = cls.scratch.join("root")
        if cls.package:
            run(["dpkg", "-x", cls.package, cls.root])

    def setUp(self):
        self.assertEqual(len(self.packages), 1, self.packages)

    def field(self, name):
        return run(["dpkg-deb", "-f", self.package, name]).stdout.decode().strip()

    def test_name_and_fields(self):
        arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
        self.assertEqual(os.path.basename(self.package), "velpanel_1.01-1_%s.deb" % arch)
        self.assertEqual((self.field("Package"), self.field("Version")), ("velpanel", "1.01-1"))
        # From the libraries the binaries link: at least the C library where one links any,
        # nothing where all are static.
        binaries = [os.path.join(self.root, "usr/bin", name) for name in ("velpanel", "vsf")]
        dynamic = [path for path in binaries if os.path.exists(path) and
                   b"(NEEDED)" in run(["readelf", "-d", path]).stdout]
        if dynamic:
            self.assertRegex(self.field("Depends"), r"(^|, )libc6 \(>= [0-9.]+\)")
        else:
            self.assertEqual(self.field("Depends"), "")
        description = self.field("Description").splitlines()
        self.assertGreater(len(description), 3)
        self.assertLessEqual(max(len(line) for line in description), 80)

    def test_contents_below_usr_with_the_debian_docs(self):
        listing = run(["dpkg-deb", "-c", self.package]).stdout.decode().splitlines()
        paths = [line.split()[-1] for line in listing]
        self.assertEqual([p for p in paths if not p.startswith("./usr/")], [])
        owners = {line.split()[1] for line in listing}
        self.assertEqual(owners, {"root/root"})
        expected = {
            "./usr/bin/velpanel",
            "./usr/share/doc/velpanel/copyright",
            "./usr/share/doc/velpanel/changelog.Debian.gz",
            "./usr/share/doc/velpanel/README.md",
            "./usr/share/doc/velpanel/examples/menu.scr",
        }
        expected |= {"./usr/share/man/man1/%s.1.gz" % name for name in MANUAL_PAGES}
        if WITH_VSF:
            expected |= {"./usr/bin/vsf", "./usr/lib/velpanel/libvsf.a",
                         "./usr/lib/velpanel/libtextio_files.a",
                         "./usr/lib/velpanel/libtextio_text.a",
                         "./usr/lib/velpanel/libtextio_core.a",
                         "./usr/lib/cmake/velpanel/velpanelConfig.cmake"}
        self.assertEqual(expected - set(paths), set())
        self.assertEqual([p for p in paths if re.search(r"/man1/.*\.1$", p)], [])

    def test_unpacked_velpanel_converts_the_sample(self):
        self.convert("velpanel run")

    def test_unpacked_manual_pages_read(self):
        for name in MANUAL_PAGES:
            text = read_manual(self, self.usr("share/man/man1/%s.1.gz" % name), name)
            self.assertIn("\nSYNOPSIS\n", text)

    @unittest.skipUnless(WITH_VSF, "the companion vsf is not built")
    def test_unpacked_vsf_checks_the_target(self):
        check_target(self, self.usr("bin/vsf"), self.convert("vsf run"))

    @unittest.skipUnless(WITH_EXAMPLE, "the companion vsf has no example program yet")
    def test_example_builds_against_the_unpacked_library(self):
        example_finds_a_screen(self, self.usr(""), self.scratch.join("consumer"), CONSUMER_FLAGS)

    def usr(self, path):
        return os.path.join(self.root, "usr", path)

    def convert(self, folder):
        return convert_sample(self, self.usr("bin/velpanel"), self.usr("share/doc/velpanel"),
                              self.scratch.join(folder))

if __name__ == "__main__":
    unittest.main()
