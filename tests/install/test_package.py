#!/usr/bin/env python3
"""The Debian packages that `make package` builds: their names, fields and contents, lintian's
verdict, and, unpacked into a scratch root with dpkg -x, the installed commands on the bundled
sample, both manual pages read from there and the library built against.

Arguments: the build folder, 1 when the companion (vsf) is built, 1 when it has an example
program, and the compiler flags a consumer of the library needs (the sanitizers of a sanitizer
build)."""
import glob
import os
import re
import sys
import unittest

from installed import (ALL_MANUAL_PAGES, Scratch, check_target, convert_sample,
                       example_builds_every_way, headers_compile_alone, read_manual, run)

BUILD = os.path.abspath(sys.argv.pop(1))
WITH_VSF = sys.argv.pop(1) == "1"
WITH_EXAMPLE = sys.argv.pop(1) == "1"
CONSUMER_FLAGS = sys.argv.pop(1) if len(sys.argv) > 1 else ""
# vsf's page comes with vsf.
MANUAL_PAGES = [name for name in ALL_MANUAL_PAGES if WITH_VSF or name != "vsf"]
VERSION = os.environ["VELPANEL_VERSION"] + "-1"

# Each package's files (beyond its folders), and what must never be in it.
VELPANEL_FILES = {
    "./usr/bin/velpanel",
    "./usr/share/doc/velpanel/copyright",
    "./usr/share/doc/velpanel/changelog.Debian.gz",
    "./usr/share/doc/velpanel/README.md",
    "./usr/share/doc/velpanel/examples/menu.scr",
    "./usr/share/lintian/overrides/velpanel",
} | {"./usr/share/man/man1/%s.1.gz" % name for name in MANUAL_PAGES}
VSF_FILES = {"./usr/bin/vsf"}
DEV_FILES = {
    "./usr/include/velpanel/vsf.h",
    "./usr/include/velpanel/vsf/file.h",
    "./usr/include/velpanel/vsf/version.h",
    "./usr/lib/velpanel/libvsf.a",
    "./usr/lib/velpanel/libtextio_files.a",
    "./usr/lib/velpanel/libtextio_text.a",
    "./usr/lib/velpanel/libtextio_core.a",
    "./usr/lib/cmake/velpanel/velpanelConfig.cmake",
    "./usr/lib/cmake/velpanel/velpanelConfigVersion.cmake",
    "./usr/share/doc/velpanel-dev/copyright",
    "./usr/share/doc/velpanel-dev/changelog.Debian.gz",
}


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Scratch("velpanel-package-")
        # Removed even when the rest of this set-up fails.
        cls.addClassCleanup(cls.scratch.remove)
        out = cls.scratch.join("out")
        run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
             "-B", out])
        cls.arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
        cls.packages = {os.path.basename(path): path for path in glob.glob(out + "/*.deb")}
        cls.root = cls.scratch.join("root")
        for package in cls.packages.values():
            run(["dpkg", "-x", package, cls.root])

    def package(self, name):
        return self.packages["%s_%s_%s.deb" % (name, VERSION, self.arch)]

    def names(self):
        return ["velpanel", "velpanel-dev"] if WITH_VSF else ["velpanel"]

    def field(self, name, field):
        return run(["dpkg-deb", "-f", self.package(name), field]).stdout.decode().strip()

    def contents(self, name):
        listing = run(["dpkg-deb", "-c", self.package(name)]).stdout.decode().splitlines()
        self.assertEqual({line.split()[1] for line in listing}, {"root/root"})
        return {line.split()[-1] for line in listing if not line.startswith("d")}

    def test_one_package_each_with_its_fields(self):
        self.assertEqual(sorted(self.packages),
                         sorted("%s_%s_%s.deb" % (name, VERSION, self.arch)
                                for name in self.names()))
        for name in self.names():
            with self.subTest(package=name):
                self.assertEqual((self.field(name, "Package"), self.field(name, "Version")),
                                 (name, VERSION))
                description = self.field(name, "Description").splitlines()
                self.assertGreater(len(description), 3)
                self.assertLessEqual(max(len(line) for line in description), 80)
        # From the libraries the binaries link: at least the C library where one links any
        # (a sanitizer build's), none where all are static (the published build's).
        depends = self.field("velpanel", "Depends")
        binaries = [os.path.join(self.root, "usr/bin", name) for name in ("velpanel", "vsf")]
        dynamic = [path for path in binaries if os.path.exists(path) and
                   b"(NEEDED)" in run(["readelf", "-d", path]).stdout]
        if dynamic:
            self.assertRegex(depends, r"(^|, )libc6 \(>= [0-9.]+\)")
        else:
            self.assertEqual(depends, "")
        self.assertEqual(self.field("velpanel", "Section"), "utils")
        if WITH_VSF:
            self.assertEqual(self.field("velpanel-dev", "Section"), "libdevel")

    def test_each_file_in_its_package(self):
        files = self.contents("velpanel")
        self.assertEqual((VELPANEL_FILES | (VSF_FILES if WITH_VSF else set())) - files, set())
        self.assertEqual([p for p in files if not p.startswith("./usr/share/") and
                          not p.startswith("./usr/bin/")], [])
        self.assertEqual([p for p in files if re.search(r"/man1/.*\.1$", p)], [])
        if not WITH_VSF:
            return
        dev = self.contents("velpanel-dev")
        self.assertEqual(DEV_FILES - dev, set())
        pc_files = [p for p in dev if p.endswith(".pc")]
        self.assertRegex(" ".join(pc_files), r"^\./usr/lib/[a-z0-9_]+-linux-[a-z0-9_]+/"
                                             r"pkgconfig/velpanel\.pc$")
        self.assertEqual([p for p in dev if p.startswith(("./usr/bin/", "./usr/share/man/"))],
                         [])
        self.assertEqual([p for p in dev if "textio" in p and not p.endswith(".a")], [])

    @unittest.skipUnless(os.environ.get("VELPANEL_PUBLISHED_BUILD") == "1",
                         "not the build that is published (sanitizers, Debug, no hardening)")
    def test_lintian_finds_nothing_that_applies(self):
        packages = [self.package(name) for name in self.names()]
        result = run(["lintian", "--pedantic", "--display-info", "--tag-display-limit", "0"] +
                     packages, timeout=600)
        tags = [line for line in result.stdout.decode().splitlines()
                if re.match(r"^[EWIPX]: ", line)]
        self.assertEqual(tags, [])

    def test_unpacked_velpanel_converts_the_sample(self):
        self.convert("velpanel run")

    def test_unpacked_manual_pages_read(self):
        for name in MANUAL_PAGES:
            text = read_manual(self, self.usr("share/man/man1/%s.1.gz" % name), name)
            self.assertIn("\nSYNOPSIS\n", text)

    @unittest.skipUnless(WITH_VSF, "the companion vsf is not built")
    def test_unpacked_vsf_checks_the_target(self):
        check_target(self, self.usr("bin/vsf"), self.convert("vsf run"))

    @unittest.skipUnless(WITH_VSF, "the companion vsf is not built")
    def test_unpacked_headers_compile_alone(self):
        headers_compile_alone(self, self.usr("include"), self.scratch.join("units"))

    @unittest.skipUnless(WITH_EXAMPLE, "the companion vsf has no example program yet")
    def test_example_builds_against_the_unpacked_library(self):
        pc_folder = os.path.dirname(glob.glob(self.usr("lib/*/pkgconfig/velpanel.pc"))[0])
        example_builds_every_way(self, self.usr(""), self.scratch.join("consumers"),
                                 CONSUMER_FLAGS, pc_folder, self.usr(""))

    def usr(self, path):
        return os.path.join(self.root, "usr", path)

    def convert(self, folder):
        return convert_sample(self, self.usr("bin/velpanel"), self.usr("share/doc/velpanel"),
                              self.scratch.join(folder))


if __name__ == "__main__":
    unittest.main()
