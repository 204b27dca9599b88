"""What an installed velpanel must do, wherever it was installed: shared by the install test
and the package test."""
import glob
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.normpath(os.path.join(HERE, "..", "..", "examples"))
# The pages of man/, each installed as share/man/man1/NAME.1.
MANUAL_PAGES = sorted(os.path.basename(page)[:-2]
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


def build_example(folder, prefix, flags):
    """A fresh CMake project, outside the source tree, that finds the installed package and
    builds the example program from the installed docs; returns the program's path."""
    sources = glob.glob(os.path.join(prefix, "share/doc/velpanel/examples/**/*.cpp"),
                        recursive=True)
    if not sources:
        raise AssertionError("no example program among the installed examples")
    os.makedirs(folder)
    with open(os.path.join(folder, "CMakeLists.txt"), "w") as project:
        project.write(
            "cmake_minimum_required(VERSION 3.25)\n"
            "project(consumer LANGUAGES CXX)\n"
            "find_package(velpanel 1 CONFIG REQUIRED)\n"
            "add_executable(example %s)\n"
            "target_link_libraries(example PRIVATE velpanel::vsf)\n"
            % " ".join('"%s"' % source for source in sources))
    build = os.path.join(folder, "build")
    run(["cmake", "-S", folder, "-B", build, "-DCMAKE_PREFIX_PATH=" + prefix,
         "-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF", "-DCMAKE_CXX_FLAGS=" + flags,
         "-DCMAKE_EXE_LINKER_FLAGS=" + flags])
    run(["cmake", "--build", build, "-j", "4"])
    return os.path.join(build, "example")



def example_finds_a_screen(test, prefix, folder, flags=""):
    """The companion's example program, built against the library installed below prefix, finds
    the sample's HELP screen by name and prints its lines."""
    program = build_example(folder, prefix, flags)
    target = os.path.join(prefix, "share", "doc", "velpanel", "examples", "MENU.VSF")
    result = run([program, target, "help"])
    with open(target, "rb") as vsf_file:
        help_screen = vsf_file.read().split(b"\r\n")[9:12]
    test.assertEqual(result.stdout.splitlines(), help_screen)
