#!/usr/bin/python3
"""qxlayout generate to PDF, read back with poppler (pdfinfo, pdffonts, pdftotext -bbox,
pdftoppm): pages and their size, embedded fonts, every text of the sheet as text, the ruler and the
field names where the sheet puts them, key fields yellow, the format option, and failed runs that
leave an earlier file alone."""
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sheet"))
from drawing_support import Field, layout_json  # noqa: E402
from folder_case import FolderCase  # noqa: E402

QXLAYOUT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/qxlayout"

HEADER = ["受注ファイル", "JUCHU01", "120", "山田太郎", "2026/12/01", "2026/12/18", "第３版"]
# Fields of the first line: (size, name, type, key), from byte 1.
FIELDS = [(10, "受注番号", "Text", "1"), (4, "明細番号", "Integer", "1"), (8, "受注日", "Date", "0"),
          (2, "受注区分", "Text", "0"), (1, "削除", "Boolen", "0"), (25, "得意先名称", "Text", "0"),
          (40, "住所", "Text", "0"), (30, "備考欄", "Memo", "0")]
WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">'
                  r'([^<]*)</word>')


def without_display():
    """No display and no desktop session (no runtime folder), as on a build server."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR")}
    return env


class PdfOutputTest(FolderCase):
    def run_tool(self, *args):
        return subprocess.run([QXLAYOUT, *args], capture_output=True, timeout=120,
                              env=without_display())

    def layout(self, fields, header=HEADER, name="in.qxf"):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(layout_json(fields, header))
        return path

    def pdf(self, fields, header=HEADER, name="out.pdf", quiet=True):
        out = os.path.join(self.dir, name)
        r = self.run_tool("generate", self.layout(fields, header), out)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        if quiet:  # no warning of Qt's (it warns of scripts a font has no OpenType tables for)
            self.assertEqual(r.stderr.decode(), "")
        return out

    def first_line(self):
        return self.pdf([Field(size, name, key=key, type_=type_)
                         for size, name, type_, key in FIELDS])

    @staticmethod
    def words(pdf, page=1):
        text = subprocess.run(["pdftotext", "-bbox", "-f", str(page), "-l", str(page), pdf, "-"],
                              capture_output=True, text=True, check=True).stdout
        return [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in WORD.findall(text)]

    def test_one_pdf_page_for_each_page_of_the_sheet(self):
        # 300 bytes to a page; 32,767 bytes in 327 fields of 100 and one of 67.
        for fields, pages in [([Field(300, "全体")], 1), ([Field(300, "a"), Field(1, "b")], 2),
                              ([Field(601, "長い項目")], 3),
                              ([Field(100, f"項目{i}") for i in range(327)] + [Field(67, "末尾")],
                               110)]:
            with self.subTest(pages=pages):
                pdf = self.pdf(fields)
                info = subprocess.run(["pdfinfo", "-f", "1", "-l", "999", pdf],
                                      capture_output=True, text=True, check=True).stdout
                self.assertIn(f"Pages:           {pages}\n", info)
                sizes = re.findall(r"Page +\d+ size: +([\d.]+) x ([\d.]+) pts", info)
                self.assertEqual(len(sizes), pages)
                self.assertEqual(set(sizes), {("842", "595")})

    def test_every_font_embedded(self):
        pdf = self.first_line()
        fonts = subprocess.run(["pdffonts", pdf], capture_output=True, text=True,
                               check=True).stdout.splitlines()[2:]
        self.assertTrue(fonts)
        for line in fonts:
            self.assertRegex(line, r"\byes\s+(yes|no)\s+yes\s+\d+\s+\d+$", line)  # emb, uni
        # "ＭＳ Ｐゴシック" draws in the Japanese gothic the desktop program maps it to, and the
        # file holds only the glyphs it uses: far less than the 6 MB of the font itself.
        self.assertTrue(any(line.startswith("IPAPGothic") for line in fonts), fonts)
        self.assertLess(os.path.getsize(pdf), 200_000)

    def test_every_text_of_the_sheet_is_text(self):
        words = [w[4] for w in self.words(self.first_line())]
        text = " ".join(words)
        for caption in ["ファイル名", "ファイルID", "レコードサイズ", "作成者", "作成日",
                        "最終変更日", "バージョン", "項目", "タイプ", "サイズ"]:
            self.assertIn(caption, words)
        # Header values as the sheet shows them: the dates read as dates (yyyy/m/d).
        for value in ["受注ファイル", "JUCHU01", "120", "山田太郎", "2026/12/1", "2026/12/18",
                      "第３版"]:
            self.assertIn(value, words)
        for size, name, type_, _ in FIELDS:
            self.assertIn(name, words)
            self.assertIn(type_[:size], words)  # the type cut to the field's size
            self.assertIn(str(size), text)

    @staticmethod
    def ruler(words):
        """The ruler rows of a page: the x centres of the group digits 0 to 9, by row."""
        rows = {}
        for x0, y0, x1, _, w in words:
            rows.setdefault(round(y0, 1), []).append(((x0 + x1) / 2, w))
        found = {}
        for y, items in rows.items():
            digits = sorted((x, w) for x, w in items if len(w) == 1 and w.isdigit())
            if [w for _, w in digits] == list("0123456789"):
                found[y] = [x for x, _ in digits]
        return found

    def test_ruler_digits_and_field_names_stand_over_their_bytes(self):
        words = self.words(self.first_line())
        ruler = self.ruler(words)
        self.assertEqual(len(ruler), 3, "three ruler rows on page 1")
        spans = [xs[-1] - xs[0] for xs in ruler.values()]
        first = min(ruler)
        for y, xs in ruler.items():
            with self.subTest(ruler_row_at=y):
                steps = [b - a for a, b in zip(xs, xs[1:])]
                for step in steps:
                    self.assertAlmostEqual(step, steps[0], delta=0.02)
                self.assertEqual([round(x, 2) for x in xs], [round(x, 2) for x in ruler[first]])
        self.assertEqual(len(set(round(s, 2) for s in spans)), 1)
        # Byte b of a line lies in column b of the ruler: ten columns to a group digit, centred.
        xs = ruler[first]
        pitch = (xs[-1] - xs[0]) / 90
        line_left = xs[0] - 5 * pitch
        names = {w[4]: w for w in words if w[1] > first}
        b = 1
        for size, name, _, _ in FIELDS:
            x0, y0, x1, y1, _ = names[name]
            left, right = line_left + (b - 1) * pitch, line_left + (b - 1 + size) * pitch
            # A one-byte column is narrower than the 8-point text is thick: the glyphs are clipped
            # to it, while pdftotext gives the font's whole height.
            slack = 1.0 if size == 1 else 0.05
            self.assertGreaterEqual(x0, left - slack, name)
            self.assertLessEqual(x1, right + slack, name)
            self.assertGreater(y1 - y0, x1 - x0, f"{name} reads upward")
            b += size

    def pixel(self, pdf, x, y, dpi=144):
        """The colour of the point (x, y) in points of page 1."""
        ppm = subprocess.run(["pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", "-singlefile",
                              "-x", str(int(x * dpi / 72)), "-y", str(int(y * dpi / 72)),
                              "-W", "1", "-H", "1", pdf], capture_output=True, check=True).stdout
        return tuple(ppm[-3:])

    def test_key_fields_are_yellow(self):
        pdf = self.first_line()
        words = self.words(pdf)
        names = {w[4]: w for w in words}
        for size, name, _, key in FIELDS:
            x0, y0, x1, y1, _ = names[name]
            # Beside the name, inside its area: a point clear of the glyphs.
            colour = self.pixel(pdf, x0 - 1.0 if size > 1 else (x0 + x1) / 2, (y0 + y1) / 2)
            if key == "1":
                self.assertEqual(colour, (255, 255, 0), name)
            elif size > 1:
                self.assertEqual(colour, (255, 255, 255), name)

    def test_pdf_by_extension_or_option(self):
        layout = self.layout([Field(10, "番号")])
        pdf, xls, xlsx = b"%PDF-", b"\xd0\xcf\x11\xe0", b"PK\x03\x04"
        cases = [([], "a.pdf", pdf), ([], "a.PDF", pdf), (["--format", "pdf"], "b.xls", pdf),
                 (["--format=xls"], "b.pdf", xls), (["--format", "xlsx"], "c.pdf", xlsx)]
        for option, name, magic in cases:
            with self.subTest(option=option, name=name):
                out = os.path.join(self.dir, name)
                r = self.run_tool("generate", layout, out, *option)
                self.assertEqual(r.returncode, 0, r.stderr.decode())
                with open(out, "rb") as f:
                    self.assertEqual(f.read(len(magic)), magic)

    def test_texts_that_need_fallback_fonts(self):
        # Each text needs characters the cell's font lacks; a second fallback font once made
        # the shaper read a font entry it had just moved (a crash with no message).
        texts = ["a\u200bb", "x\u200b\u2060y", "😀👍🏽 👨\u200d👩\u200d👧", "שלום עולם abc",
                 "مرحبا\u200fبالعالم", "ไทย देवनागरी", "\u202egnp.exe", "e\u0301\u0327 ﷽"]
        for header, fields, pieces in [(["a\u200bb"], [Field(10, "x")], ["ab", "x"]),
                                       (HEADER, [Field(20, text) for text in texts],
                                        ["ab", "xy", "abc"])]:
            with self.subTest(header=header[0]):
                words = " ".join(w[4] for w in self.words(self.pdf(fields, header, quiet=False)))
                for piece in pieces:
                    self.assertIn(piece, words)

    def test_a_damaged_module_is_refused_with_a_message(self):
        # The program finds its module in ../lib/quixa-layout, next to its own folder.
        module = os.path.join(os.path.dirname(os.path.abspath(QXLAYOUT)), "..", "lib",
                              "quixa-layout", "qxlayout-pdf.so")
        with open(module, "rb") as f:
            whole = f.read()
        os.makedirs(os.path.join(self.dir, "bin"))
        os.makedirs(os.path.join(self.dir, "lib", "quixa-layout"))
        program = os.path.join(self.dir, "bin", "qxlayout")
        shutil.copy(QXLAYOUT, program)
        copy = os.path.join(self.dir, "lib", "quixa-layout", "qxlayout-pdf.so")
        layout = self.layout([Field(10, "番号")])
        out = os.path.join(self.dir, "out.pdf")
        for name, content in [("cut inside its code", whole[:100_000]),
                              ("cut at half", whole[:len(whole) // 2]),
                              ("cut inside its header", whole[:40]),
                              ("empty", b""),
                              ("no module at all", bytes(range(256)) * 256)]:
            with self.subTest(module=name):
                with open(copy, "wb") as f:
                    f.write(content)
                r = subprocess.run([program, "generate", layout, out], capture_output=True,
                                   timeout=60, env=without_display())
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(r.stderr.decode(),
                                 "PDF を書き出す部品「%s」が壊れています（ファイルが途中で切れているか、"
                                 "中身が違います）。インストールし直してください。\n" % copy)
                self.assertFalse(os.path.exists(out))

    def test_the_xls_path_starts_without_qt_gui(self):
        # Qt Gui comes with the PDF module only, libxlsxwriter (with minizip and libcrypto) with
        # the .xlsx module only, and the .xls container needs no library: linked into the
        # program, each would cost every run its loading time.
        libraries = subprocess.run(["ldd", QXLAYOUT], capture_output=True, text=True,
                                   check=True).stdout
        self.assertIn("libQt6Core", libraries)
        for library in ("libQt6Gui", "libxlsxwriter", "libcrypto", "libgsf", "libgio"):
            with self.subTest(library=library):
                self.assertNotIn(library, libraries)
        # The desktop program beside it loads the .xlsx module only for an .xlsx as well.
        desktop = os.path.join(os.path.dirname(QXLAYOUT), "quixa-layout")
        libraries = subprocess.run(["ldd", desktop], capture_output=True, text=True,
                                   check=True).stdout
        self.assertIn("libQt6Widgets", libraries)
        for library in ("libxlsxwriter", "libcrypto", "libgsf"):
            with self.subTest(program="quixa-layout", library=library):
                self.assertNotIn(library, libraries)

    def test_failed_runs_leave_an_earlier_pdf_byte_for_byte(self):
        out = self.pdf([Field(10, "番号")])
        with open(out, "rb") as f:
            earlier = f.read()
        bad = self.layout([Field(4, "a"), Field("12abc", "b")], name="bad.qxf")
        r = self.run_tool("generate", bad, out)
        self.assertEqual(r.returncode, 1)
        self.assertIn("2 行目", r.stderr.decode())
        with open(out, "rb") as f:
            self.assertEqual(f.read(), earlier)
        leftovers = [n for n in os.listdir(self.dir) if n not in ("out.pdf", "in.qxf", "bad.qxf")]
        self.assertEqual(leftovers, [])
        # A folder that does not exist: nothing written, the reason on standard error.
        r = self.run_tool("generate", bad.replace("bad", "in"),
                          os.path.join(self.dir, "missing", "out.pdf"))
        self.assertEqual(r.returncode, 1)
        self.assertIn("保存", r.stderr.decode())


if __name__ == "__main__":
    unittest.main()
