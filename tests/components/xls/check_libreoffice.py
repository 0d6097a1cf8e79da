"""Converts every fixture with LibreOffice headless to PDF and to .xlsx, then reads the .xlsx with
openpyxl: page setup, print options, selection, merged areas, values and a few formats.

Usage: check_libreoffice.py <fixture folder>
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import openpyxl
import openpyxl.utils
import xlrd

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import libreoffice  # noqa: E402

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."
CM = 1 / 2.54  # inches


class LibreOffice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = sorted(glob.glob(os.path.join(FOLDER, "*.xls")))
        cls.out = tempfile.mkdtemp(prefix="xls-lo-out-")
        # Laying out the 32,767-character cells as PDF takes LibreOffice about a minute, and the
        # long texts of surrogate pairs half a minute; those fixtures are about the records that
        # hold the texts, which the .xlsx conversion reads.
        cls.pdf_files = [f for f in cls.files
                         if not f.endswith(("long-texts.xls", "surrogates.xls"))]
        cls.runs = [libreoffice.convert(cls.pdf_files, "pdf", cls.out, timeout=400),
                    libreoffice.convert(cls.files, "xlsx", cls.out, timeout=400)]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def converted(self, name, ext):
        return os.path.join(self.out, os.path.splitext(name)[0] + "." + ext)

    def sheet(self, name):
        return openpyxl.load_workbook(self.converted(name, "xlsx")).active

    def test_every_fixture_converts(self):
        self.assertTrue(self.files)
        for run in self.runs:
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertNotIn("Error", run.stderr)
        for path in self.files:
            for ext in ("pdf", "xlsx") if path in self.pdf_files else ("xlsx",):
                with self.subTest(fixture=os.path.basename(path), to=ext):
                    out = self.converted(os.path.basename(path), ext)
                    self.assertTrue(os.path.isfile(out) and os.path.getsize(out) > 0)

    def test_pdf_is_one_a4_landscape_page(self):
        for name in ("formats.xls", "primitives.xls"):
            with self.subTest(fixture=name):
                info = subprocess.run(["pdfinfo", self.converted(name, "pdf")],
                                      capture_output=True, text=True, check=True).stdout
                fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
                self.assertEqual(fields["Pages"].strip(), "1")
                self.assertIn("(A4)", fields["Page size"])
                width, _, height = fields["Page size"].split()[:3]
                self.assertGreater(float(width), float(height), "landscape")

    def test_page_setup(self):
        # The fake sheet keeps 100 %; the layout's page setup scales a page to fit A4.
        for name, scale in (("formats.xls", 100), ("primitives.xls", 81)):
            with self.subTest(fixture=name):
                ws = self.sheet(name)
                self.check_page_setup(ws, scale)
                # The print area LibreOffice read: the used range as xlrd finds it, from A1.
                used = xlrd.open_workbook(os.path.join(FOLDER, name),
                                          formatting_info=True).sheet_by_index(0)
                self.assertEqual(ws.print_area, ["$A$1:$%s$%d" % (
                    openpyxl.utils.get_column_letter(used.ncols), used.nrows)])

    def check_page_setup(self, ws, scale):
        ps = ws.page_setup
        self.assertEqual((int(ps.paperSize), ps.orientation, int(ps.scale)),
                         (9, "landscape", scale))
        self.assertEqual(ps.pageOrder, "downThenOver")
        self.assertFalse(ps.useFirstPageNumber)
        m = ws.page_margins
        # LibreOffice keeps margins in 1/100 mm, so they come back rounded to about 0.001 inch
        for name, got, want in [("left", m.left, CM), ("right", m.right, CM),
                                ("top", m.top, 2.5 * CM), ("bottom", m.bottom, CM),
                                ("header", m.header, 1.3 * CM), ("footer", m.footer, 1.3 * CM)]:
            with self.subTest(margin=name):
                self.assertAlmostEqual(got, want, delta=0.002)
        po = ws.print_options
        self.assertTrue(po.horizontalCentered)
        self.assertTrue(po.verticalCentered)
        self.assertFalse(po.gridLines)
        self.assertFalse(po.headings)
        self.assertIsNone(ws.oddHeader.center.text)
        self.assertIsNone(ws.oddFooter.center.text)
        self.assertIsNone(ws.print_title_rows)

    def test_selection_and_active_cell(self):
        view = self.sheet("formats.xls").sheet_view.selection[0]
        self.assertEqual((view.activeCell, view.sqref), ("B11", "B11:F11"))

    def test_content_and_formats(self):
        ws = self.sheet("formats.xls")
        self.assertEqual([str(r) for r in ws.merged_cells.ranges], ["B11:F11", "B12:B15"])
        self.assertEqual([ws[a].value for a in ("A1", "B1", "I1", "B11")], ["項目", 42, "0", "結合"])
        self.assertEqual(ws["G1"].value, "=B1*2")
        self.assertEqual(ws["K1"].value, '=IF(B1>40,SUM(B1:E1),"小")')
        self.assertEqual((ws["B5"].fill.fill_type, ws["B5"].fill.fgColor.rgb), ("solid", "FFFFFF00"))
        self.assertEqual(ws["F7"].alignment.textRotation, 90)
        self.assertTrue(ws["F7"].alignment.shrink_to_fit)
        self.assertEqual(ws["B3"].border.left.style, "thin")
        self.assertEqual(ws.row_dimensions[1].height, 13.5)
        self.assertEqual(ws.row_dimensions[5].height, 30)

    def test_orientations(self):
        ws = self.sheet("orientations.xls")
        self.assertEqual([ws.cell(2, c).alignment.textRotation for c in range(2, 8)],
                         [0, 90, 180, 255, 45, 135])

    def test_primitives(self):
        ws = self.sheet("primitives.xls")
        self.assertEqual(len(ws.merged_cells.ranges), 12)
        self.assertEqual((ws["G8"].value, ws["G8"].alignment.textRotation), ("受注番号", 90))
        self.assertEqual(ws["G8"].fill.fgColor.rgb, "FFFFFF00")
        self.assertEqual([ws[a].value for a in ("G5", "G6", "G14")], ["0", 1, 10])

    def test_edge_fixtures(self):
        self.assertEqual(len(self.sheet("many-merges.xls").merged_cells.ranges), 2100)
        ws = self.sheet("long-texts.xls")
        self.assertEqual(ws["A1"].value, ("長い文字列" * 6554)[:32767])
        self.assertEqual(ws["A2"].value, "x" * 32767)
        ws = self.sheet("shared-strings.xls")
        self.assertEqual(ws["H1"].value[:5], "0007:")
        self.assertEqual(len(ws["H1"].value), 5000)
        self.assertEqual(len(ws["I1"].value), 9000)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
