"""What an installed velpanel must do, wherever it was installed: shared by the install test
and the package test."""
import glob
import os
import shlex
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.normpath(os.path.join(HERE, "..", "..", "examples"))
# The pages of man/, each installed as share/man/man1/NAME.1.
ALL_MANUAL_PAGES = sorted(os.path.basename(page)[:-2]
                      for page in glob.glob(os.path.join(HERE, "..", "..", "man", "*.1")))


def run(command, **options):
    """A command that must succeed; its output is kept for the failure message."""
    result = subprocess.run(command, capture_output=True, **options)
    if result.returncode != 0:
        raise AssertionError("%s: status %d\n%s%s" % (
            " ".join(command), result.returncode,
            result.stdout.decode(errors="replace"), result.stderr.decode(errors="replace")))
    return result


class Scratch:
    """A scratch folder of its own (under TMPDIR), removed at the end."""

    def __init__(self, prefix):
        self.path = tempfile.mkdtemp(prefix=prefix)

    def join(self, *parts):
        return os.path.join(self.path, *parts)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def files_below(root):
    """Every file and link below root, as paths relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def convert_sample(test, velpanel, docdir, workdir):
    """The installed velpanel converts the installed sample into the expected target, exactly as
    from the source tree; returns the target's path."""
    os.makedirs(workdir)
    shutil.copy(os.path.join(docdir, "examples", "menu.scr"), workdir)
    result = subprocess.run([velpanel, "menu.scr"], cwd=workdir, stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=60)
    test.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))
    test.assertTrue(result.stdout.endswith(b"File conversion complete.\r\n"))
    target = os.path.join(workdir, "MENU.VSF")
    with open(target, "rb") as made, open(os.path.join(EXAMPLES, "MENU.VSF"), "rb") as expected:
        test.assertEqual(made.read(), expected.read())
    test.assertEqual(sorted(os.listdir(workdir)), ["MENU.VSF", "menu.scr"])
    return target


def check_target(test, vsf, target):
    """The installed vsf finds the installed velpanel's target sound: no output, status 0."""
    result = subprocess.run([vsf, "check", target], capture_output=True, timeout=60)
    test.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))


def read_manual(test, page, name):
    """The page reads with man, as a person would read it, and warns of nothing."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANROFFOPT="-ww")
    result = subprocess.run(["man", "-l", page], capture_output=True, env=env, timeout=60)
    test.assertEqual((result.returncode, result.stderr), (0, b""))
    text = result.stdout.decode()
    test.assertRegex(text.splitlines()[0], r"^%s\(1\)" % name.upper())
    test.assertIn("NAME\n       %s - " % name, text)
    return text


# The standards a consumer of the library may build with: the public headers need C++17.
STANDARDS = ("17", "20")
# What every installed header must compile cleanly with, alone in its translation unit.
HEADER_FLAGS = ["-Wall", "-Wextra", "-Wconversion", "-Wpedantic", "-Werror"]


def example_sources(docdir):
    sources = glob.glob(os.path.join(docdir, "examples", "**", "*.cpp"), recursive=True)
    if not sources:
        raise AssertionError("no example program among the installed examples")
    return sources


def build_example(folder, prefix, flags, standard):
    """A fresh CMake project, outside the source tree, that finds the installed package and
    builds the example program from the installed docs as C++ `standard`; returns the
    program's path."""
    sources = example_sources(os.path.join(prefix, "share/doc/velpanel"))
    os.makedirs(folder)
    with open(os.path.join(folder, "CMakeLists.txt"), "w") as project:
        project.write(
            "cmake_minimum_required(VERSION 3.25)\n"
            "project(consumer LANGUAGES CXX)\n"
            "set(CMAKE_CXX_STANDARD %s)\n"
            "set(CMAKE_CXX_STANDARD_REQUIRED ON)\n"
            "set(CMAKE_CXX_EXTENSIONS OFF)\n"
            "find_package(velpanel 1 CONFIG REQUIRED)\n"
            "add_executable(example %s)\n"
            "target_link_libraries(example PRIVATE velpanel::vsf)\n"
            % (standard, " ".join('"%s"' % source for source in sources)))
    build = os.path.join(folder, "build")
    run(["cmake", "-S", folder, "-B", build, "-DCMAKE_PREFIX_PATH=" + prefix,
         "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF", "-DCMAKE_CXX_FLAGS=" + flags,
         "-DCMAKE_EXE_LINKER_FLAGS=" + flags])
    run(["cmake", "--build", build, "-j", "4"])
    return os.path.join(build, "example")


def build_with_pkg_config(folder, docdir, pc_folder, flags, standard, prefix=None):
    """The example program compiled and linked by hand with what `pkg-config --cflags --libs
    velpanel` gives, as a Makefile would; `prefix` stands for the .pc file's own prefix where
    the files were unpacked elsewhere. Returns the program's path."""
    env = dict(os.environ, PKG_CONFIG_PATH=pc_folder, PKG_CONFIG_LIBDIR=pc_folder)
    query = ["pkg-config", "--cflags", "--libs", "velpanel"]
    if prefix is not None:
        # A value given here comes out as given: its blanks escaped as pkg-config's own are.
        query[1:1] = ["--define-variable=prefix=" + prefix.replace(" ", "\\ ")]
    # pkg-config escapes a blank in a path with a backslash, as a shell reads it.
    options = shlex.split(run(query, env=env).stdout.decode())
    os.makedirs(folder)
    program = os.path.join(folder, "example")
    run(["c++", "-std=c++" + standard, "-o", program] + example_sources(docdir) + options +
        flags.split())
    return program


def check_example(test, program, target):
    """The example program finds the sample's HELP screen by name and prints its lines."""
    result = run([program, target, "help"])
    with open(target, "rb") as vsf_file:
        help_screen = vsf_file.read().split(b"\r\n")[9:12]
    test.assertEqual(result.stdout.splitlines(), help_screen)


def example_builds_every_way(test, prefix, scratch, flags, pc_folder, pc_prefix=None):
    """The companion's example program, built against the library installed below prefix
    through CMake and through pkg-config, as each standard, finds a screen each time."""
    docdir = os.path.join(prefix, "share", "doc", "velpanel")
    target = os.path.join(docdir, "examples", "MENU.VSF")
    for standard in STANDARDS:
        with test.subTest(way="cmake", standard=standard):
            program = build_example(os.path.join(scratch, "cmake%s" % standard), prefix, flags,
                                    standard)
            check_example(test, program, target)
        with test.subTest(way="pkg-config", standard=standard):
            program = build_with_pkg_config(os.path.join(scratch, "pc%s" % standard), docdir,
                                            pc_folder, flags, standard, pc_prefix)
            check_example(test, program, target)


def public_headers(include_root):
    """The installed headers, as a program names them in #include <...>."""
    return sorted(os.path.relpath(path, include_root)
                  for path in glob.glob(os.path.join(include_root, "**", "*.h"), recursive=True))


def headers_compile_alone(test, include_root, scratch):
    """Each installed header, alone in a translation unit, compiles without a warning as each
    standard, finding nothing but the other installed headers and the system's."""
    headers = public_headers(include_root)
    test.assertIn("velpanel/vsf.h", headers)
    os.makedirs(scratch)
    compiles = []
    for number, header in enumerate(headers):
        unit = os.path.join(scratch, "unit%d.cpp" % number)
        with open(unit, "w") as source:
            source.write("#include <%s>\n" % header)
        for standard in STANDARDS:
            command = (["c++", "-std=c++" + standard, "-fsyntax-only", "-I", include_root] +
                       HEADER_FLAGS + [unit])
            compiles.append((header, standard, subprocess.Popen(
                command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)))
    for header, standard, process in compiles:
        output = process.communicate(timeout=120)[0].decode(errors="replace")
        with test.subTest(header=header, standard=standard):
            test.assertEqual((process.returncode, output), (0, ""))


def main_header_brings_them_all(test, include_root):
    """<velpanel/vsf.h> includes every other installed header, and none of the library's own:
    the line cursor and the lint's work file, over the runtime library, stay out."""
    headers = public_headers(include_root)
    with open(os.path.join(include_root, "velpanel", "vsf.h")) as main:
        included = {"velpanel/" + line.split('"')[1] for line in main
                    if line.startswith('#include "')}
    test.assertEqual(included, set(headers) - {"velpanel/vsf.h"})
    test.assertEqual([h for h in headers if not h.startswith("velpanel/")], [])
    for private in ("velpanel/vsf/line_cursor.h", "velpanel/vsf/work_file.h"):
        test.assertNotIn(private, headers)
    with open(os.path.join(include_root, "velpanel", "vsf", "version.h")) as version_header:
        macros = dict(line.split()[1:3] for line in version_header if line.startswith("#define"))
    version = os.environ["VELPANEL_VERSION"]
    major, minor = version.split(".")[:2]
    test.assertEqual(macros, {"VSF_VERSION_MAJOR": str(int(major)),
                              "VSF_VERSION_MINOR": str(int(minor)),
                              "VSF_VERSION_STRING": '"%s"' % version})
