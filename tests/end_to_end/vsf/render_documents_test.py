"""vsf render and vsf diff --render write documents that tools accept: tidy finds nothing in the
HTML, an XML parser reads the SVG, and every byte stands as its glyph in its cell, escaped.
Usage: render_documents_test.py VSF EXAMPLES SCRATCH"""
import html.parser
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "pages"))
import screens  # noqa: E402

VSF, EXAMPLES, SCRATCH = sys.argv[1:4]
check = screens.Checks()


def vsf(*args, status=0):
    run = subprocess.run([VSF, *args], capture_output=True)
    check(run.returncode == status, f"vsf {args}: status {run.returncode}: {run.stderr!r}")
    return run


def tidy_clean(path):
    run = subprocess.run(["tidy", "-q", "-e", path], capture_output=True, text=True)
    check(run.returncode == 0 and run.stderr == "",
          f"tidy on {path}: status {run.returncode}\n{run.stderr[:2000]}")


class Grids(html.parser.HTMLParser):
    """Each grid as rows of (text, classes) cells; rows below the frame follow its 25."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.grids, self.cell, self.in_grid = [], None, False

    def handle_starttag(self, tag, attrs):
        classes = dict(attrs).get("class", "") or ""
        if tag == "div" and classes == "screen":
            self.grids.append([])
        if tag == "div" and classes == "row":
            self.grids[-1].append([])
        if tag == "span" and self.grids and self.grids[-1]:
            self.cell = ["", set(classes.split())]

    def handle_endtag(self, tag):
        if tag == "span" and self.cell is not None:
            self.grids[-1][-1].append((self.cell[0], self.cell[1]))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell[0] += data


def expected_cell(byte):
    g = screens.glyph(byte)
    return "\u00a0" if g == " " else g


def check_grid(label, grid, rows):
    check(len(grid) == max(screens.ROWS, len(rows)), f"{label}: {len(grid)} rows")
    for r, row in enumerate(rows):
        cells = grid[r] if r < len(grid) else []
        kept = len(row.rstrip(b" "))
        check("".join(c[0] for c in cells) == "".join(expected_cell(b) for b in row),
              f"{label} row {r + 1}: {''.join(c[0] for c in cells)!r}")
        for c, (_, classes) in enumerate(cells):
            marked = r >= screens.ROWS or c >= screens.COLUMNS
            check(("x" in classes) == marked, f"{label} row {r + 1} column {c + 1}: {classes}")
            check(("t" in classes) == (c >= kept), f"{label} row {r + 1} column {c + 1} blank")


def check_page(page, file_screens, label):
    tidy_clean(page)
    parser = Grids()
    with open(page, encoding="utf-8") as f:
        parser.feed(f.read())
    check(len(parser.grids) == len(file_screens), f"{label}: {len(parser.grids)} grids")
    for grid, (name, rows) in zip(parser.grids, file_screens):
        check_grid(f"{label} {name!r}", grid, rows)


def check_svg(path, rows, label):
    root = ET.parse(path).getroot()  # raises on anything that is not well-formed XML
    ns = "{http://www.w3.org/2000/svg}"
    check(root.tag == ns + "svg", f"{label}: root {root.tag}")
    drawn = {}
    for text in root.iter(ns + "text"):
        xs = [int(x) for x in text.get("x").split()]
        row = (int(text.get("y")) - 12) // 16
        check(len(xs) == len(text.text), f"{label}: {len(xs)} places for {text.text!r}")
        for x, ch in zip(xs, text.text):
            drawn[(row, x // 9)] = (ch, text.get("fill"))
    for r, row in enumerate(rows):
        kept = len(row.rstrip(b" "))
        for c, byte in enumerate(row):
            want = "·" if c >= kept else screens.glyph(byte)
            if c < kept and want in (" ", "\u00a0"):
                check((r, c) not in drawn, f"{label}: blank at {r + 1},{c + 1} drawn")
                continue
            got = drawn.get((r, c))
            marked = c < kept and (r >= screens.ROWS or c >= screens.COLUMNS)
            colour = "#4a4a4a" if c >= kept else "#ff6b6b" if marked else "#aaaaaa"
            check(got == (want, colour), f"{label} {r + 1},{c + 1}: {got} not {want!r} {colour}")


def main():
    shutil.rmtree(SCRATCH, ignore_errors=True)
    os.makedirs(SCRATCH)
    # A name with markup characters and a byte that is not UTF-8, as Linux allows.
    generated = os.path.join(os.fsencode(SCRATCH), b"odd <&> name \xff.scr")
    made = screens.generated_screen_file(generated)
    sources = [os.path.join(EXAMPLES, n) for n in ("box.scr", "BOX.VSF", "menu.scr", "MENU.VSF")]
    for source in sources + [generated]:
        label = os.path.basename(os.fsdecode(source))
        page = os.path.join(SCRATCH, label + ".html")
        vsf("render", source, "-o", page)
        file_screens = screens.screens_of(source)
        check_page(page, file_screens, label)
        for number, (name, rows) in enumerate(file_screens, 1):
            svg = os.path.join(SCRATCH, f"{label}.{number}.svg")
            vsf("render", source, str(number), "--svg", "-o", svg)
            check_svg(svg, rows, f"{label} screen {number}")
    check([r for _, r in screens.screens_of(generated)] == [r for _, r in made], "generator")

    # The escaping as it stands in the bytes: no markup character comes through bare.
    with open(os.path.join(SCRATCH, os.fsdecode(b"odd <&> name \xff.scr") + ".html"), "rb") as f:
        page = f.read()
    body = page[page.index(b"<section"):]
    check(b"<b>" not in body and b"]]>" not in body and b"<![CDATA[" not in body, "bare markup")
    check(b"odd &lt;&amp;&gt; name \xef\xbf\xbd.scr</title>" in page, "title escaped")

    # The diff page: tidy finds nothing, and the marked cells are those that changed.
    old = os.path.join(SCRATCH, "old.scr")
    new = os.path.join(SCRATCH, "new.scr")
    with open(os.path.join(EXAMPLES, "box.scr"), "rb") as f:
        data = f.read()
    with open(old, "wb") as f:
        f.write(data)
    with open(new, "wb") as f:
        f.write(data.replace(b"1 Orders", b"1 Ordres").replace(b"HELP    ", b"H&LP <  "))
    page = os.path.join(SCRATCH, "diff.html")
    vsf("diff", "--render", old, new, "-o", page, status=1)
    tidy_clean(page)
    parser = Grids()
    with open(page, encoding="utf-8") as f:
        parser.feed(f.read())
    check(len(parser.grids) == 4, f"diff page: {len(parser.grids)} grids")
    marked = [[(r, c) for r, row in enumerate(g) for c, cell in enumerate(row) if "d" in cell[1]]
              for g in parser.grids]
    check(marked[0] == [(3, 7), (3, 8)] and marked[1] == marked[0], f"diff marks {marked[:2]}")
    check(marked[2] == [(1, 14), (1, 18)] and marked[3] == marked[2],
          f"diff marks {marked[2:]}")

    return check.report()


if __name__ == "__main__":
    sys.exit(main())
