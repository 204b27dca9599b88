"""The rendered pages in a real browser (headless Chromium through Selenium): every screen's grid
is 80 cells wide and 25 high as laid out, the corners of examples/box.scr sit in the cells where
the file has them, cells past column 80 carry the marked style, and a screenshot of each page,
kept in the build folder, shows a picture (neither empty nor of one colour).
Usage: browser_render_test.py VSF EXAMPLES OUTDIR   (VSF_CHROMIUM names the browser, if not on
PATH as chromium; VSF_CHROMEDRIVER its driver)"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "pages"))
import screens  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402

VSF, EXAMPLES, OUTDIR = sys.argv[1:4]
MARKED = "rgb(255, 107, 107)"
TEXT = "rgb(170, 170, 170)"
check = screens.Checks()


def find_program(setting, names):
    path = os.environ.get(setting) or next(filter(None, map(shutil.which, names)), None)
    if not path:
        sys.exit(f"no {names[0]} found: install it (scripts/install-deps.sh) or set {setting}")
    return path


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = find_program("VSF_CHROMIUM", ["chromium", "chromium-browser"])
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", f"--user-data-dir={profile}", "--window-size=1400,1000"]:
        options.add_argument(flag)
    # Chromium's sandbox refuses to start under root alone.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    service = Service(executable_path=find_program("VSF_CHROMEDRIVER", ["chromedriver"]))
    return webdriver.Chrome(service=service, options=options)


# Every grid as laid out: its box, and each cell's box, text and colour.
LAYOUT = """
return Array.from(document.querySelectorAll('div.screen')).map(function (screen) {
  var box = function (e) { var r = e.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height]; };
  var rows = Array.from(screen.parentNode.querySelectorAll('div.row'));
  return {frame: box(screen), framed_rows: screen.querySelectorAll('div.row').length,
    rows: rows.map(function (row) { return {box: box(row),
      cells: Array.from(row.children).map(function (c) {
        return {box: box(c), text: c.textContent, colour: getComputedStyle(c).color}; })}; })};
});
"""


def png_pixels(path):
    """(width, height, rows of pixel bytes) of an 8-bit RGB or RGBA PNG, as Chromium writes."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if depth != 8 or colour not in (2, 6):
        raise ValueError(f"PNG of depth {depth}, colour type {colour}")
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows, bpp


def check_screenshot(path, label):
    check(os.path.getsize(path) > 0, f"{label}: empty screenshot")
    width, height, rows, bpp = png_pixels(path)
    colours = set()
    for row in rows[::4]:
        for x in range(0, width * bpp, bpp * 4):
            colours.add(row[x:x + 3])
    check(width > 0 and height > 0 and len(colours) >= 3,
          f"{label}: screenshot {width}x{height} of {len(colours)} colours")


def close(a, b):
    return abs(a - b) < 0.5


def check_grids(label, grids, file_screens):
    check(len(grids) == len(file_screens), f"{label}: {len(grids)} grids")
    for grid, (name, rows) in zip(grids, file_screens):
        where = f"{label} {name.decode('cp437')}"
        left, top, width, height = grid["frame"]
        cells = [c for row in grid["rows"] for c in row["cells"]]
        check(cells, f"{where}: no cells")
        if not cells:
            continue
        cell_w = cells[0]["box"][2]
        row_h = grid["rows"][0]["box"][3]
        check(grid["framed_rows"] == screens.ROWS, f"{where}: {grid['framed_rows']} rows framed")
        # The frame's 80ch and the 80 cells' 1ch each are rounded to the layout's 1/64 px apart.
        check(abs(width - screens.COLUMNS * cell_w) < screens.COLUMNS / 64 + 0.01,
              f"{where}: {width} wide, cells {cell_w}")
        check(close(height, screens.ROWS * row_h), f"{where}: {height} high, rows {row_h}")
        for r, row in enumerate(grid["rows"]):
            check(close(row["box"][1], top + r * row_h), f"{where}: row {r + 1} at {row['box']}")
            for c, cell in enumerate(row["cells"]):
                x, y, w, h = cell["box"]
                check(close(x, left + c * cell_w) and close(y, top + r * row_h) and
                      close(w, cell_w), f"{where}: cell {r + 1},{c + 1} at {cell['box']}")
                # Past the frame, the marked style; within it, the console's grey.
                marked = r >= screens.ROWS or c >= screens.COLUMNS
                check(cell["colour"] == (MARKED if marked else TEXT) or
                      (not marked and c >= len(rows[r].rstrip(b" "))),
                      f"{where}: cell {r + 1},{c + 1} coloured {cell['colour']}")
                if c >= screens.COLUMNS:
                    check(x >= left + width - 0.5, f"{where}: cell {r + 1},{c + 1} in the frame")


def corners_laid_out(grid):
    left, top = grid["frame"][:2]
    cell_w = grid["rows"][0]["cells"][0]["box"][2]
    row_h = grid["rows"][0]["box"][3]
    found = set()
    for row in grid["rows"]:
        for cell in row["cells"]:
            if cell["text"] in "╔╗╚╝":
                x, y = cell["box"][:2]
                found.add((cell["text"], round((y - top) / row_h), round((x - left) / cell_w)))
    return found


def corners_in_file(rows):
    glyphs = {0xC9: "╔", 0xBB: "╗", 0xC8: "╚", 0xBC: "╝"}
    return {(glyphs[b], r, c) for r, row in enumerate(rows) for c, b in enumerate(row) if b in glyphs}


def main():
    shutil.rmtree(OUTDIR, ignore_errors=True)
    os.makedirs(OUTDIR)
    generated = os.path.join(OUTDIR, "generated.scr")
    screens.generated_screen_file(generated)
    sources = [os.path.join(EXAMPLES, n) for n in ("box.scr", "BOX.VSF", "menu.scr", "MENU.VSF")]
    with tempfile.TemporaryDirectory() as profile:
        driver = start_browser(profile)
        try:
            for source in sources + [generated]:
                label = os.path.basename(source)
                page = os.path.join(OUTDIR, label + ".html")
                run = subprocess.run([VSF, "render", source, "-o", page], capture_output=True)
                check(run.returncode == 0, f"{label}: render status {run.returncode} {run.stderr}")
                driver.get("file://" + os.path.abspath(page))
                grids = driver.execute_script(LAYOUT)
                file_screens = screens.screens_of(source)
                check_grids(label, grids, file_screens)
                if label.lower() == "box.scr" or label == "BOX.VSF":
                    for grid, (name, rows) in zip(grids, file_screens):
                        want = corners_in_file(rows)
                        check(len(want) == 4, f"{label}: {len(want)} corners in the file")
                        check(corners_laid_out(grid) == want,
                              f"{label} {name}: corners {corners_laid_out(grid)} not {want}")
                shot = os.path.join(OUTDIR, label + ".png")
                check(driver.save_screenshot(shot), f"{label}: no screenshot")
                check_screenshot(shot, label)
        finally:
            driver.quit()
    return check.report()


if __name__ == "__main__":
    sys.exit(main())
