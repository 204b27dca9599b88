#!/usr/bin/env python3
"""`cmake --install` into a scratch prefix: the installed commands work on the bundled sample,
a fresh CMake project builds the companion's example against the installed package, and nothing
lands outside the prefix, with or without DESTDIR.

Arguments: the build folder, 1 when the companion (vsf) is built, 1 when it has an example
program, and the compiler flags a consumer of the library needs (the sanitizers of a sanitizer
build)."""
import os
import sys
import unittest

from installed import (ALL_MANUAL_PAGES, Scratch, check_target, convert_sample,
                       example_builds_every_way, files_below, headers_compile_alone,
                       main_header_brings_them_all, read_manual, run)

BUILD = os.path.abspath(sys.argv.pop(1))
WITH_VSF = sys.argv.pop(1) == "1"
WITH_EXAMPLE = sys.argv.pop(1) == "1"
CONSUMER_FLAGS = sys.argv.pop(1) if len(sys.argv) > 1 else ""
# vsf's page comes with vsf.
MANUAL_PAGES = [name for name in ALL_MANUAL_PAGES if WITH_VSF or name != "vsf"]

VELPANEL_FILES = {
    "bin/velpanel",
    "share/doc/velpanel/README.md",
    "share/doc/velpanel/examples/menu.scr",
    "share/doc/velpanel/examples/MENU.VSF",
}
PAGE_FILES = {"share/man/man1/%s.1" % name for name in MANUAL_PAGES}
VSF_FILES = {"bin/vsf", "lib/velpanel/libvsf.a", "lib/velpanel/libtextio_files.a",
             "lib/velpanel/libtextio_text.a", "lib/velpanel/libtextio_core.a",
             "lib/cmake/velpanel/velpanelConfig.cmake", "lib/pkgconfig/velpanel.pc",
             "include/velpanel/vsf.h", "include/velpanel/vsf/file.h"}


def install(prefix, destdir=None):
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    if destdir is not None:
        env["DESTDIR"] = destdir
    run(["cmake", "--install", BUILD, "--prefix", prefix], env=env)
    with open(os.path.join(BUILD, "install_manifest.txt")) as manifest:
        return manifest.read().splitlines()


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = Scratch("velpanel-install-")
        # Removed even when the rest of this set-up fails.
        cls.addClassCleanup(cls.scratch.remove)
        cls.prefix = cls.scratch.join("prefix")
        cls.manifest = install(cls.prefix)
        cls.siblings = os.listdir(cls.scratch.path)
        cls.installed = files_below(cls.prefix)

    def test_everything_lands_below_the_prefix(self):
        self.assertEqual(self.siblings, ["prefix"])
        outside = [path for path in self.manifest if not path.startswith(self.prefix + os.sep)]
        self.assertEqual(outside, [])
        self.assertEqual({os.path.relpath(path, self.prefix) for path in self.manifest},
                         self.installed)

    def test_installs_the_commands_pages_and_docs(self):
        expected = VELPANEL_FILES | PAGE_FILES | (VSF_FILES if WITH_VSF else set())
        self.assertEqual(expected - self.installed, set())
        if not WITH_VSF:
            self.assertEqual([p for p in self.installed if "vsf" in p.split("/")[-1].lower()
                              and not p.startswith("share/doc/")], [])

    def test_destdir_is_put_before_the_prefix(self):
        destdir = self.scratch.join("staging")
        install("/usr/local", destdir)
        self.assertEqual(os.listdir(destdir), ["usr"])
        self.assertEqual(os.listdir(os.path.join(destdir, "usr")), ["local"])
        self.assertEqual(files_below(os.path.join(destdir, "usr", "local")), self.installed)

    def test_installed_velpanel_converts_the_sample(self):
        self.convert("velpanel run")

    def test_installed_manual_pages_read(self):
        self.assertIn("velpanel", MANUAL_PAGES)
        for name in MANUAL_PAGES:
            read_manual(self, os.path.join(self.prefix, "share/man/man1/%s.1" % name), name)

    @unittest.skipUnless(WITH_VSF, "the companion vsf is not built")
    def test_installed_vsf_checks_the_target(self):
        check_target(self, os.path.join(self.prefix, "bin", "vsf"), self.convert("vsf run"))

    def convert(self, folder):
        docdir = os.path.join(self.prefix, "share", "doc", "velpanel")
        return convert_sample(self, os.path.join(self.prefix, "bin", "velpanel"), docdir,
                              self.scratch.join(folder))

    @unittest.skipUnless(WITH_VSF, "the companion vsf is not built")
    def test_installed_headers_compile_alone(self):
        headers_compile_alone(self, os.path.join(self.prefix, "include"), self.scratch.join("units"))

    @unittest.skipUnless(WITH_VSF, "the companion vsf is not built")
    def test_one_header_brings_the_public_ones_only(self):
        main_header_brings_them_all(self, os.path.join(self.prefix, "include"))

    @unittest.skipUnless(WITH_EXAMPLE, "the companion vsf has no example program yet")
    def test_example_builds_against_the_installed_package(self):
        example_builds_every_way(self, self.prefix, self.scratch.join("consumers"), CONSUMER_FLAGS,
                                 os.path.join(self.prefix, "lib", "pkgconfig"))


if __name__ == "__main__":
    unittest.main()
