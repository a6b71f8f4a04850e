"""The main window's pixels as X shows them, and the mouse on it: shared by
the whole-program tests that find rows and lines on the screen."""

import os
import subprocess
import tempfile
import time

from velloran_program import driver, expect


class Shot:
    """The window's pixels as read from X."""

    def __init__(self, p, w):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "w.png")
            subprocess.run(["import", "-window", str(w), path], env=p.env, check=True, timeout=30)
            size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, check=True,
                                  timeout=30).stdout.split()
            self.width, self.height = int(size[0]), int(size[1])
            self.raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True,
                                      timeout=30).stdout

    def px(self, x, y):
        i = (y * self.width + x) * 3
        return self.raw[i], self.raw[i + 1], self.raw[i + 2]

    def ink(self, x, y):
        return min(self.px(x, y)) < 160

    def bands(self, left, right, top, bottom):
        """(top, bottom) of each run of rows with ink between left and right."""
        out, start = [], None
        for y in range(top, bottom):
            inked = any(self.ink(x, y) for x in range(left, right))
            if inked and start is None:
                start = y
            if not inked and start is not None:
                out.append((start, y))
                start = None
        return out

    def runs(self, band, left, right, gap=7):
        """(left, right) of the inked column runs of a band, split by gaps of at least `gap` columns."""
        cols = [x for x in range(left, right) if any(self.ink(x, y) for y in range(*band))]
        out = []
        for x in cols:
            if out and x - out[-1][1] < gap:
                out[-1][1] = x + 1
            else:
                out.append([x, x + 1])
        return [tuple(r) for r in out]

    def panel(self):
        """Left and right edges of the navigation panel, from its background at mid height (the
        splitter band beyond its right edge has the same colour)."""
        y = self.height // 2
        left = next(x for x in range(self.width // 2) if self.px(x, y) == (0xF3, 0xF3, 0xF3))
        right = left
        while self.px(right, y) == (0xF3, 0xF3, 0xF3):
            right += 1
        return left, right

    def band_lines(self):
        """The header's bottom line and the status bar's top line: the grey lines just inside the
        panel's left edge nearest the top and the bottom (the frame Wine draws is left out)."""
        x = self.panel()[0] + 1
        lines = [y for y in range(self.height) if self.px(x, y) == (0xC8, 0xC8, 0xC8)]
        return lines[0], lines[-1]

    def rule(self):
        """The x of the gutter's rule and the rows it spans: the text area."""
        def on_rule(x, y):
            c = self.px(x, y)
            return (max(c) - min(c) < 8 and 150 < c[0] < 235 and min(self.px(x - 1, y)) > 245
                    and min(self.px(x + 1, y)) > 245)
        for x in range(self.panel()[1], self.width // 2):
            rows = [y for y in range(self.height) if on_rule(x, y)]
            if len(rows) > self.height // 2:
                return x, rows[0], rows[-1]
        raise driver.Failure("no gutter rule")

    def text_lines(self):
        x, top, bottom = self.rule()
        return self.bands(x + 3, self.width - 40, top, bottom)

    def header_runs(self):
        """The inked row of the header, between the caption and the panel, and its runs."""
        left, _ = self.panel()
        top, _ = self.band_lines()
        caption = max(y for y in range(top) if self.px(self.width // 2, y) == (0x32, 0x96, 0xFA))
        bands = self.bands(left, self.width // 2, caption + 2, top)
        expect(len(bands) == 1, f"header rows {bands}")
        return bands[0], self.runs(bands[0], left, self.width // 2)

    def panel_rows(self):
        """The inked rows of the panel, from its header down (the window's header above and the
        status bar below are left out)."""
        left, right = self.panel()
        header, status = self.band_lines()
        top = next(y for y in range(header + 1, self.height)
                   if self.px(left, y) in ((0xEA, 0xEA, 0xEA), (0xF3, 0xF3, 0xF3)))
        return self.bands(left + 2, right - 16, top, status)


class Mouse:
    def __init__(self, p, w):
        self.p, self.w = p, w

    def at(self, x, y, *actions):
        code, _ = self.p.xdotool("mousemove", "--window", str(self.w), str(x), str(y), *actions)
        expect(code == 0, f"xdotool at {x},{y} {actions}")

    def click(self, x, y, button="1"):
        self.at(x, y, "click", button)

    def shift_click(self, x, y):
        self.p.xdotool("keydown", "shift")
        self.click(x, y)
        self.p.xdotool("keyup", "shift")

    def double_click(self, x, y):
        self.at(x, y, "click", "--repeat", "2", "--delay", "60", "1")


def write(p, relative, text):
    path = p.note(relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.encode())


def settle():
    time.sleep(0.4)


def topic_row(p, w, index):
    """A point on the end of the label of the panel row `index` (0 is the Topics header),
    right of any expander."""
    s = Shot(p, w)
    rows = s.panel_rows()
    expect(len(rows) > index, f"panel rows {rows}")
    left, right = s.panel()
    band = rows[index]
    runs = s.runs(band, left + 2, right - 16)
    return runs[-1][1] - 2, (band[0] + band[1]) // 2
