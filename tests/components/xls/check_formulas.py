"""Reads formulas.xls with python3-xlrd (formatting_info=True): the formulas' cached results, the
cells that are dates and their number formats.

Usage: check_formulas.py <fixture folder>
"""
import os
import sys
import unittest

import xlrd

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."
FIXTURE = os.path.join(FOLDER, "formulas.xls")

D, N = xlrd.XL_CELL_DATE, xlrd.XL_CELL_NUMBER

# Column D of the fixture: cell, cell type, value, number format code.
NUMBERS = [
    ("D1", D, 45658, "yyyy/m/d"),
    ("D2", D, 45658, 'yyyy"年"m"月"d"日"'),
    ("D3", D, 0.5, "h:mm"),
    ("D4", N, 0.25, "0%"),
    ("D5", N, 1234567, "#,##0"),
    ("D6", N, 12345.678, "0.00E+00"),
    ("D7", D, 45658.75, "yyyy/m/d h:mm"),
]


def cell_of(a1):
    return xlrd.xlsx.cell_name_to_rowx_colx(a1)


class Xlrd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.book = xlrd.open_workbook(FIXTURE, formatting_info=True)
        cls.sheet = cls.book.sheet_by_index(0)

    def format_code(self, a1):
        xf = self.book.xf_list[self.sheet.cell_xf_index(*cell_of(a1))]
        return self.book.format_map[xf.format_key].format_str

    def test_numbers_with_their_formats(self):
        for a1, ctype, value, code in NUMBERS:
            with self.subTest(cell=a1):
                c = self.sheet.cell(*cell_of(a1))
                self.assertEqual(c.ctype, ctype)
                self.assertAlmostEqual(c.value, value)
                self.assertEqual(self.format_code(a1), code)

    def test_custom_formats_are_numbered_from_164(self):
        custom = {k: f.format_str for k, f in self.book.format_map.items() if k >= 164}
        self.assertEqual(sorted(custom.values()),
                         sorted(code for _, ctype, _, code in NUMBERS if ctype == D))
        self.assertEqual(min(custom), 164)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
