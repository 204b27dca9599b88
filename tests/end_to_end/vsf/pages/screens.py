"""What the rendered pages must show, worked out from the files' bytes on their own: the screens
of a screen file or a VSF file, and each byte's code page 437 glyph."""

# Codes 0 to 31 as the console shows them; the rest is Python's own cp437 codec.
LOW_GLYPHS = (" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")

COLUMNS = 80
ROWS = 25


def glyph(byte):
    if byte < 32:
        return LOW_GLYPHS[byte]
    if byte == 127:
        return "⌂"
    return bytes([byte]).decode("cp437")


def lines_of(data):
    """Lines as the converter cuts them: CR ends a line, an LF right after it belongs to it."""
    lines, line, i = [], bytearray(), 0
    while i < len(data):
        b = data[i]
        if b == 0x1A:
            break
        if b == 13:
            lines.append(bytes(line))
            line = bytearray()
            if i + 1 < len(data) and data[i + 1] == 10:
                i += 1
        elif b != 0:
            line.append(b)
        i += 1
    if line:
        lines.append(bytes(line))
    return lines


def screens_of(path):
    """[(name, [row bytes])] for each screen, in order."""
    with open(path, "rb") as f:
        lines = lines_of(f.read())
    controls = []
    while lines[len(controls)].startswith(b"!"):
        controls.append(lines[len(controls)])
    screens = []
    is_vsf = all(len(c.split(b",")) >= 3 for c in controls)
    at = len(controls)
    for control in controls:
        name, rest = control[1:].split(b",", 1)
        length = int(rest.split(b",")[0].split()[0])
        if is_vsf:
            screens.append((name, None, length))
        else:
            at += 1  # the separator line
            screens.append((name, lines[at:at + length], length))
            at += length
    if is_vsf:
        # The lines follow each other with one separator between: the same walk serves.
        at = len(controls)
        filled = []
        for name, _, length in screens:
            at += 1
            filled.append((name, lines[at:at + length], length))
            at += length
        screens = filled
    return [(name, rows) for name, rows, _ in screens]


def generated_screen_file(path):
    """A file of every kind of cell: markup characters, code page glyphs, control pictures,
    trailing blanks, columns past 80 and rows past 25."""
    tricky = b'<b>&amp; ]]> "q" \x01\x7f\xb0\xc9\xcd\xbb\xff<![CDATA[x]]>  '
    long_row = bytes(range(0x21, 0x21 + 94))  # 94 printable characters: 14 past column 80
    rows_27 = [b"row %02d" % i + (b" over" if i >= 25 else b"") for i in range(27)]
    screens = [(b"TRICKY", [tricky, b"", b"  ", long_row]), (b"TALL", rows_27)]
    out = bytearray()
    for name, rows in screens:
        out += b"!" + name + b",%d\r\n" % len(rows)
    for _, rows in screens:
        out += b"----\r\n"
        for row in rows:
            out += row + b"\r\n"
    with open(path, "wb") as f:
        f.write(out)
    return screens


class Checks:
    """The failures of a whole run, gathered so that one run reports every one of them."""

    def __init__(self):
        self.failures = []

    def __call__(self, ok, message):
        if not ok:
            self.failures.append(message)

    def report(self):
        """Prints the failures and the tally; returns the exit status."""
        for f in self.failures:
            print("FAIL:", f)
        print(f"{0 if self.failures else 1} passed, {1 if self.failures else 0} failed")
        return 1 if self.failures else 0
