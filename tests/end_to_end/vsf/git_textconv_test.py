"""The README's recipe that makes git diff show screens, and its difftool lines: run as they
stand in a scratch repository, with the built vsf first on PATH, over a VSF file whose first
screen grew.
Usage: git_textconv_test.py VSF VELPANEL README EXAMPLES"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "pages"))
import screens  # noqa: E402

VSF, VELPANEL, README, EXAMPLES = map(os.path.abspath, sys.argv[1:5])
check = screens.Checks()


def readme_block(marker):
    with open(README, encoding="utf-8") as f:
        text = f.read()
    found = re.search(r"<!-- " + marker + r"[^\n]*-->\n```\n(.*?)```", text, re.S)
    if not found:
        sys.exit(f"no block after <!-- {marker} in {README}")
    return found.group(1)


def main():
    bin_dir = tempfile.mkdtemp()
    os.symlink(os.path.abspath(VSF), os.path.join(bin_dir, "vsf"))
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], LANG="C.UTF-8",
               LC_ALL="C.UTF-8", GIT_CONFIG_NOSYSTEM="1", HOME=bin_dir,
               GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.invalid",
               GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.invalid")
    with tempfile.TemporaryDirectory() as repo:
        def run(*args, **kw):
            done = subprocess.run(args, cwd=repo, env=env, capture_output=True, **kw)
            check(done.returncode == 0, f"{args}: {done.returncode} {done.stderr!r}")
            return done

        run("git", "init", "-q")
        run("sh", "-e", "-c", readme_block("The recipe below is run"))
        with open(os.path.join(EXAMPLES, "box.scr"), "rb") as f:
            source = f.read()
        with open(os.path.join(repo, "BOX.SCR"), "wb") as f:
            f.write(source)
        run(VELPANEL, "BOX.SCR", stdin=subprocess.DEVNULL)
        run("git", "add", "-A")
        run("git", "commit", "-q", "-m", "box")
        # Four bytes longer: every later offset moves.
        grown = source.replace(b"1 Orders          ", b"1 Orders and even more")
        check(grown != source, "the edit took")
        with open(os.path.join(repo, "BOX.SCR"), "wb") as f:
            f.write(grown)
        run(VELPANEL, "BOX.SCR", stdin=subprocess.DEVNULL)
        shown = run("git", "diff", "--", "BOX.VSF").stdout.decode("utf-8")
        changed = [l for l in shown.splitlines() if l[:1] in "+-" and l[:3] not in ("+++", "---")]
        old_line = "║ 1 Orders" + " " * 19 + "║"
        new_line = old_line.replace("1 Orders          ", "1 Orders and even more")
        check(changed == ["-" + old_line, "+" + new_line],
              f"git diff of BOX.VSF:\n{shown}")
        # The screen file shows the same, trailing blanks and all removed as conversion does.
        shown_scr = run("git", "diff", "--", "BOX.SCR").stdout.decode("utf-8")
        changed_scr = [l for l in shown_scr.splitlines() if l[:1] in "+-" and l[:3] not in ("+++", "---")]
        check(changed_scr == changed, f"git diff of BOX.SCR:\n{shown_scr}")
        # Without the recipe, git sees the offsets of every later screen change too.
        plain = run("git", "-c", "diff.vsf.textconv=cat", "diff", "--text", "--", "BOX.VSF")
        check(b"-!HELP,5,000" in plain.stdout and b"+!HELP,5,000" in plain.stdout,
              f"the plain diff shows the moved offset:\n{plain.stdout[:400]!r}")
        # The difftool lines, on the file as the README names it.
        difftool = readme_block("The difftool lines below").replace("MENU.VSF", "BOX.VSF")
        configure, compare = difftool.strip().splitlines()
        run("sh", "-e", "-c", configure)
        shown = subprocess.run(["sh", "-c", compare], cwd=repo, env=env, capture_output=True)
        report = shown.stdout.decode("utf-8")
        check(report.startswith("changed: screen 1 (MAIN) -> screen 1 (MAIN)\n") and
              "-" + old_line + "\n+" + new_line + "\n" in report and "HELP" not in report,
              f"git difftool: {shown.returncode} {report!r} {shown.stderr!r}")
    shutil.rmtree(bin_dir)
    return check.report()


if __name__ == "__main__":
    sys.exit(main())
