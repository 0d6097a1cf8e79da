#!/usr/bin/python3
"""The cell cases of cells.pdf read back with poppler: values as the spreadsheet shows them
(number formats, dates, booleans, errors, "#" for a number too wide, shrink to fit), the
alignments, text running on over empty cells or clipped at a filled one, turned and wrapped text,
colours, fills, line weights and styles, merged areas and a fallback font. cells.json gives each
case's cell on the page, in points."""
import json
import os
import re
import subprocess
import sys
import unittest

FOLDER = sys.argv.pop(1) if len(sys.argv) > 1 else "build/tests/components/render/fixtures"
PDF = os.path.join(FOLDER, "cells.pdf")
DPI = 288
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                  r'([^<]*)</word>')

with open(os.path.join(FOLDER, "cells.json"), encoding="utf-8") as f:
    CELLS = json.load(f)


def words():
    text = subprocess.run(["pdftotext", "-bbox", PDF, "-"], capture_output=True, text=True,
                          check=True).stdout
    return [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in WORD.findall(text)]


def pixels(x, y, w, h):
    """The pixels of a rectangle of page 1 given in points, rows of (r, g, b)."""
    s = DPI / 72
    ppm = subprocess.run(["pdftoppm", "-r", str(DPI), "-singlefile", "-x", str(round(x * s)),
                          "-y", str(round(y * s)), "-W", str(max(1, round(w * s))), "-H",
                          str(max(1, round(h * s))), PDF], capture_output=True, check=True).stdout
    _, size, _, data = ppm.split(b"\n", 3)
    width, height = map(int, size.split())
    return [[tuple(data[3 * (r * width + c):3 * (r * width + c) + 3]) for c in range(width)]
            for r in range(height)]


def inked(x, y, w, h):
    return any(max(p) < 160 or min(p) < 100 for row in pixels(x, y, w, h) for p in row)


class RenderedCells(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.words = words()

    def cell(self, name):
        x, y, w, h = CELLS[name]
        return x, y, x + w, y + h

    def word_in(self, name, text=None):
        """The words lying (mostly) in a case's cell, or the one with the given text."""
        x0, y0, x1, y1 = self.cell(name)
        found = [w for w in self.words
                 if (text is None or w[4] == text) and y0 - 1 <= (w[1] + w[3]) / 2 <= y1 + 1 and
                 x0 - 1 <= w[0] <= x1 + 1]
        self.assertTrue(found, f"no word {text!r} in {name}")
        return found[0] if text is not None else found

    def test_values_as_the_spreadsheet_shows_them(self):
        cases = [("general text", "abc"), ("general number", "42"), ("general boolean", "TRUE"),
                 ("general error", "#DIV/0!"), ("date", "2024/1/5"), ("percent", "12.50%"),
                 ("shrunk", "1234567890")]
        for name, text in cases:
            with self.subTest(name):
                self.word_in(name, text)
        # A number wider than its cell shows "#" as often as the cell holds it, never its
        # digits; shrink to fit shows the digits within the cell.
        hashes = self.word_in("hashes")
        self.assertTrue(all(set(w[4]) == {"#"} for w in hashes), hashes)
        x0, _, x1, _ = self.cell("hashes")
        self.assertLessEqual(hashes[0][2], x1)
        shrunk = self.word_in("shrunk", "1234567890")
        self.assertGreaterEqual(shrunk[0], x0)
        self.assertLessEqual(shrunk[2], x1)

    def test_alignment(self):
        def placed(name, text):
            w = self.word_in(name, text)
            x0, y0, x1, y1 = self.cell(name)
            return (w[0] - x0, x1 - w[2], (w[0] + w[2]) / 2 - (x0 + x1) / 2,
                    w[1] - y0, y1 - w[3], (w[1] + w[3]) / 2 - (y0 + y1) / 2)

        # General: text to the left, numbers to the right, booleans and errors centred.
        self.assertLess(placed("general text", "abc")[0], 3)
        self.assertLess(placed("general number", "42")[1], 3)
        self.assertAlmostEqual(placed("general boolean", "TRUE")[2], 0, delta=0.5)
        self.assertAlmostEqual(placed("general error", "#DIV/0!")[2], 0, delta=0.5)
        self.assertLess(placed("left", "7")[0], 3)
        self.assertAlmostEqual(placed("centre", "L")[2], 0, delta=0.5)
        self.assertLess(placed("right", "L")[1], 3)
        self.assertAlmostEqual(placed("merged", "merged")[2], 0, delta=0.5)  # over B14:D15
        self.assertAlmostEqual(placed("merged", "merged")[5], 0, delta=1.0)
        # In a row of 60 points: at the top, in the middle, at the bottom.
        self.assertLess(placed("top", "T")[3], 3)
        self.assertAlmostEqual(placed("middle", "M")[5], 0, delta=1.5)
        self.assertLess(placed("bottom", "B")[4], 3)

    def test_long_text_runs_on_over_empty_cells_and_stops_at_a_filled_one(self):
        _, y0, x1, y1 = self.cell("overflow")
        self.assertTrue(inked(x1 + 5, y0 + 2, 60, y1 - y0 - 4), "runs on to the right")
        _, y0, x1, y1 = self.cell("clipped")
        self.assertFalse(inked(x1 + 1, y0 + 1, 40, y1 - y0 - 2), "clipped where C5 holds a value")
        x0, y0, x1, y1 = self.cell("centred overflow")
        self.assertTrue(inked(x0 - 20, y0 + 2, 15, y1 - y0 - 4), "runs on to the left")
        self.assertTrue(inked(x1 + 5, y0 + 2, 15, y1 - y0 - 4), "and to the right")

    def test_turned_and_wrapped_text(self):
        for name, text in [("upward", "上向きの文字"), ("downward", "下向きの文字")]:
            w = self.word_in(name, text)
            self.assertGreater(w[3] - w[1], 3 * (w[2] - w[0]), name)
        # pdftotext reads each turned text in its own reading direction: the first character
        # of the upward text is at its bottom, of the downward text at its top.
        up = self.word_in("upward", "上向きの文字")
        x0, y0, x1, y1 = self.cell("upward")
        self.assertAlmostEqual((up[1] + up[3]) / 2, (y0 + y1) / 2, delta=1.0)
        # Stacked letters: one below the other, each centred across the cell, inside it.
        x0, y0, x1, y1 = self.cell("stacked")
        letters = sorted(self.word_in("stacked"), key=lambda w: w[1])
        self.assertEqual([w[4] for w in letters], ["縦", "書", "き"], letters)
        for above, below in zip(letters, letters[1:]):
            self.assertGreaterEqual(below[1], above[3] - 1.0, "%s below %s" % (below[4], above[4]))
        for w in letters:
            with self.subTest(letter=w[4]):
                self.assertAlmostEqual((w[0] + w[2]) / 2, (x0 + x1) / 2, delta=1.0)
                self.assertGreaterEqual(w[1], y0 - 1)
                self.assertLessEqual(w[3], y1 + 1)
        lines = sorted({round(w[1]) for w in self.word_in("wrapped")})
        self.assertEqual(len(lines), 2, self.word_in("wrapped"))
        for w in self.word_in("wrapped"):
            self.assertLessEqual(w[2], self.cell("wrapped")[2], w[4])

    def test_colours_and_fills(self):
        x0, y0, x1, y1 = self.cell("red text")
        reds = [p for row in pixels(x0, y0, x1 - x0, y1 - y0) for p in row
                if p[0] > 200 and p[1] < 60 and p[2] < 60]
        self.assertTrue(reds, "the font's colour 3 is red")
        x0, y0, x1, y1 = self.cell("cyan fill")
        middle = pixels((x0 + x1) / 2, (y0 + y1) / 2, 1, 1)[0][0]
        self.assertEqual(middle, (0, 255, 255))

    def test_line_weights_and_styles(self):
        def profile(name, at):
            """Dark pixels down a column of pixels across the cell's bottom edge."""
            x0, _, x1, y1 = self.cell(name)
            column = pixels(x0 + (x1 - x0) * at, y1 - 4, 1, 8)
            return [max(p[0]) < 128 for p in column]

        def runs(marks):
            return [len(m) for m in re.findall("1+", "".join("1" if d else "0" for d in marks))]

        thin, thick = runs(profile("thin", 0.5)), runs(profile("thick", 0.5))
        self.assertEqual(len(thin), 1)
        self.assertEqual(len(thick), 1)
        self.assertGreaterEqual(thick[0], 2.5 * thin[0])
        self.assertEqual(len(runs(profile("double", 0.5))), 2, "a double line is two lines")
        # Along a dashed line the ink comes and goes.
        x0, _, x1, y1 = self.cell("dashed")
        along = pixels(x0 + 4, y1, x1 - x0 - 8, 1)[0]
        self.assertGreater(len(runs([max(p) < 128 for p in along])), 3)
        along = pixels(self.cell("thin")[0] + 4, self.cell("thin")[3], 40, 1)[0]
        self.assertEqual(len(runs([max(p) < 128 for p in along])), 1)

    def test_characters_the_cell_font_lacks_come_from_another_font(self):
        self.word_in("fallback font", "ԱԲԳ")
        fonts = subprocess.run(["pdffonts", PDF], capture_output=True, text=True,
                               check=True).stdout.splitlines()[2:]
        self.assertGreaterEqual(len(fonts), 2, fonts)
        for line in fonts:
            self.assertRegex(line, r"\byes\s+(yes|no)\s+yes\s+\d+\s+\d+$", line)


if __name__ == "__main__":
    unittest.main()
