"""Reads the fixtures back with python3-xlrd (formatting_info=True) and compares values, types,
formats, fonts, merged areas, column widths and row heights with tables of expectations.

Usage: check_xlrd.py <fixture folder>
"""
import os
import sys
import unittest

import xlrd

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."
GOTHIC = "ＭＳ Ｐゴシック"


def book(name):
    return xlrd.open_workbook(os.path.join(FOLDER, name), formatting_info=True)


def shared_string(i):
    """The text of SST fixture string i (FakeFixtures.cpp builds the same)."""
    base = "レコード配置図の項目名称"
    s = "%04d:" % i
    if i % 50 == 7:
        while len(s) < 5000:
            s += base
        return s[:5000]
    if i % 50 == 8:
        while len(s) < 9000:
            s += "ABCDEFGHIJ"
        return s[:9000]
    s += base * (i % 9 + 1)
    if i % 4 == 0:
        s += "xyz"
    return s


class Formats(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.book = book("formats.xls")
        cls.sheet = cls.book.sheet_by_index(0)

    def xf(self, a1):
        row, col = xlrd.xlsx.cell_name_to_rowx_colx(a1)
        return self.book.xf_list[self.sheet.cell_xf_index(row, col)]

    def font(self, a1):
        return self.book.font_list[self.xf(a1).font_index]

    def cell(self, a1):
        row, col = xlrd.xlsx.cell_name_to_rowx_colx(a1)
        return self.sheet.cell(row, col)

    def test_sheet(self):
        self.assertEqual(self.book.sheet_names(), ["Sheet1"])
        self.assertEqual(self.book.codepage, 1200)

    def test_values_and_types(self):
        T, N, B = xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_BOOLEAN
        table = [
            ("A1", T, "項目"),
            ("B1", N, 42),
            ("C1", N, 3.25),
            ("D1", N, 0.1),
            ("E1", N, 1234567.891),
            ("F1", B, 1),
            ("G1", N, 84),  # formula, cached number
            ("H1", T, "abc"),  # formula, cached text in STRING
            ("I1", T, "0"),
            ("J1", N, -7),
            ("K1", N, 1234613.241),
            ("B5", T, "黄"),
            ("B11", T, "結合"),
            ("B12", T, "項目名"),
        ]
        for a1, ctype, value in table:
            with self.subTest(cell=a1):
                c = self.cell(a1)
                self.assertEqual(c.ctype, ctype)
                self.assertEqual(c.value, value)

    def test_formatted_empty_cells_are_blank(self):
        for a1 in ["B3", "C3", "D13", "J13", "L13", "C11", "B15"]:
            with self.subTest(cell=a1):
                self.assertEqual(self.cell(a1).ctype, xlrd.XL_CELL_BLANK)

    def test_borders(self):
        # cell: (left, right, top, bottom line style, colour of the left edge)
        table = {
            "B3": (1, 1, 1, 1, 64),  # thin, automatic colour
            "C3": (2, 2, 2, 2, 64),  # medium
            "D3": (5, 5, 5, 5, 64),  # thick
            "E3": (3, 3, 3, 3, 64),  # dashed
            "F3": (4, 4, 4, 4, 64),  # dotted
            "G3": (6, 6, 6, 6, 64),  # double
            "H3": (7, 7, 7, 7, 64),  # hair
            "L3": (1, 1, 1, 1, 10),  # red, palette colour 3 + 7
            "C11": (0, 0, 1, 1, 0),
            "E13": (0, 0, 0, 1, 0),
        }
        for a1, (left, right, top, bottom, colour) in table.items():
            with self.subTest(cell=a1):
                b = self.xf(a1).border
                self.assertEqual(
                    (b.left_line_style, b.right_line_style, b.top_line_style, b.bottom_line_style),
                    (left, right, top, bottom),
                )
                self.assertEqual(b.left_colour_index, colour)
                if bottom:
                    self.assertEqual(b.bottom_colour_index, 64 if colour == 0 else colour)

    def test_diagonals(self):
        for a1, down, up in [("I3", 1, 0), ("J3", 0, 1), ("K3", 1, 1), ("B3", 0, 0)]:
            with self.subTest(cell=a1):
                b = self.xf(a1).border
                self.assertEqual((b.diag_down, b.diag_up), (down, up))
                if down or up:
                    self.assertEqual((b.diag_line_style, b.diag_colour_index), (1, 64))

    def test_fills(self):
        # yellow is palette colour 6, the file's colour 13 (6 is magenta there)
        for a1, pattern, fore, back in [
            ("B5", 1, 13, 65),
            ("C5", 1, 10, 65),
            ("D5", 2, 64, 13),
            ("B3", 0, 64, 65),
        ]:
            with self.subTest(cell=a1):
                bg = self.xf(a1).background
                self.assertEqual(
                    (bg.fill_pattern, bg.pattern_colour_index, bg.background_colour_index),
                    (pattern, fore, back),
                )

    def test_alignment(self):
        # cell: horizontal, vertical, rotation, wrap, indent, shrink-to-fit
        table = {
            "B7": (2, 2, 0, 0, 0, 0),
            "C7": (1, 0, 0, 0, 0, 0),
            "D7": (3, 1, 0, 0, 0, 0),
            "E7": (0, 2, 0, 1, 0, 0),
            "F7": (2, 1, 90, 0, 0, 1),  # reading upward, shrunk to fit
            "G7": (0, 2, 180, 0, 0, 0),  # 90 degrees clockwise
            "H7": (1, 2, 0, 0, 2, 0),
            "I7": (0, 2, 0, 0, 0, 1),
            "J7": (0, 2, 255, 0, 0, 0),  # stacked
            "B12": (2, 1, 90, 0, 0, 1),
            "A1": (0, 2, 0, 0, 0, 0),
        }
        for a1, expected in table.items():
            with self.subTest(cell=a1):
                a = self.xf(a1).alignment
                self.assertEqual(
                    (a.hor_align, a.vert_align, a.rotation, a.text_wrapped, a.indent_level,
                     a.shrink_to_fit),
                    expected,
                )

    def test_fonts(self):
        # cell: name, size in points, bold, italic, underline, struck out, escapement, outline,
        # shadow, colour
        plain = (GOTHIC, 8, 0, 0, 0, 0, 0, 0, 0, 0x7FFF)
        table = {
            "A1": plain,
            "B1": (GOTHIC, 11, 0, 0, 0, 0, 0, 0, 0, 0x7FFF),  # the standard font
            "B9": (GOTHIC, 8, 1, 0, 0, 0, 0, 0, 0, 0x7FFF),
            "C9": (GOTHIC, 8, 0, 1, 0, 0, 0, 0, 0, 0x7FFF),
            "D9": (GOTHIC, 8, 0, 0, 1, 0, 0, 0, 0, 0x7FFF),
            "E9": (GOTHIC, 8, 0, 0, 2, 0, 0, 0, 0, 0x7FFF),
            "F9": (GOTHIC, 8, 0, 0, 0, 1, 0, 0, 0, 0x7FFF),
            "G9": (GOTHIC, 8, 0, 0, 0, 0, 1, 0, 0, 0x7FFF),
            "H9": (GOTHIC, 8, 0, 0, 0, 0, 2, 0, 0, 0x7FFF),
            "I9": (GOTHIC, 8, 0, 0, 0, 0, 0, 1, 0, 0x7FFF),
            "J9": (GOTHIC, 8, 0, 0, 0, 0, 0, 0, 1, 0x7FFF),
            "K9": (GOTHIC, 8, 0, 0, 0, 0, 0, 0, 0, 10),
            "L9": ("Arial", 10, 0, 0, 0, 0, 0, 0, 0, 0x7FFF),
        }
        for a1, expected in table.items():
            with self.subTest(cell=a1):
                f = self.font(a1)
                self.assertEqual(
                    (f.name, f.height / 20, f.bold, f.italic, f.underline_type, f.struck_out,
                     f.escapement, f.outline, f.shadow, f.colour_index),
                    expected,
                )
        self.assertEqual(self.font("A1").character_set, 128)
        self.assertEqual(self.font("B9").weight, 700)

    def test_font_table(self):
        fonts = self.book.font_list
        self.assertEqual(fonts[4].name, "Dummy Font", "the file has no font 4")
        for i in range(4):
            self.assertEqual((fonts[i].name, fonts[i].height, fonts[i].character_set),
                             (GOTHIC, 220, 128), "font %d" % i)
        # de-duplicated: one font per distinct font, one XF per distinct format
        self.assertEqual(len(fonts), 17)
        xfs = [self.xf(a1) for a1 in ["B11", "C11", "D11", "E11", "F11"]]
        self.assertEqual(len({id(x) for x in xfs}), 1)
        self.assertLess(len(self.book.xf_list), 60)

    def test_merged_areas(self):
        # xlrd gives half-open ranges: (first row, row end, first column, column end)
        self.assertEqual(sorted(self.sheet.merged_cells), [(10, 11, 1, 6), (11, 15, 1, 2)])

    def test_column_widths(self):
        # 0.8 characters of the standard font: 10 pixels at a maximum digit width of 8 pixels
        widths = self.sheet.colinfo_map
        self.assertEqual(len(widths), 256)
        expected = {0: 320, 1: 320, 2: 672, 3: 2720, 4: 320, 255: 320}
        for col, width in expected.items():
            with self.subTest(column=col):
                self.assertEqual(widths[col].width, width)

    def test_row_heights(self):
        self.assertEqual(self.sheet.default_row_height, 270)  # 13.5 points in twips
        for row, twips in [(0, 270), (4, 600), (12, 270), (19, 405), (99, 195)]:
            with self.subTest(row=row):
                info = self.sheet.rowinfo_map[row]
                self.assertEqual(info.height, twips)
                self.assertEqual(info.has_default_height, 0)


class Primitives(unittest.TestCase):
    """The small sheet drawn through the engine with the eight primitives."""

    @classmethod
    def setUpClass(cls):
        cls.book = book("primitives.xls")
        cls.sheet = cls.book.sheet_by_index(0)

    def at(self, a1):
        return xlrd.xlsx.cell_name_to_rowx_colx(a1)

    def xf(self, a1):
        return self.book.xf_list[self.sheet.cell_xf_index(*self.at(a1))]

    def test_values_types_fonts_and_alignment(self):
        T, N = xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER
        # cell: type, value, font size, horizontal, vertical, rotation, shrink-to-fit
        table = {
            "B2": (T, "ファイル名", 11, 0, 2, 0, 0),  # Exl_WriteData keeps the standard font
            "B3": (T, "受注レコード", 11, 0, 2, 0, 0),
            "R3": (T, "JUCHU", 11, 0, 2, 0, 0),
            "G5": (T, "0", 8, 2, 2, 0, 0),  # "'0": text, centred over its ruler group
            "Q5": (T, "1", 8, 2, 2, 0, 0),
            "G6": (N, 1, 8, 0, 2, 0, 0),
            "P6": (N, 10, 8, 0, 2, 0, 0),
            "AJ6": (N, 10, 8, 0, 2, 0, 0),
            "B7": (T, "項目", 8, 0, 2, 0, 0),
            "B13": (T, "タイプ", 8, 0, 2, 0, 0),
            "B14": (T, "サイズ", 8, 0, 2, 0, 0),
            "G7": (T, "明細", 8, 2, 2, 0, 0),  # the group band
            "G8": (T, "受注番号", 8, 2, 1, 90, 1),  # the name reads upward, shrunk to fit
            "Q8": (T, "数量", 8, 2, 1, 90, 1),
            "G13": (T, "X", 8, 2, 2, 0, 0),
            "Q13": (N, 9, 8, 2, 2, 0, 0),  # typed input: digits become a number
            "G14": (N, 10, 8, 2, 2, 0, 0),
            "Q14": (N, 5, 8, 2, 2, 0, 0),
        }
        for a1, (ctype, value, size, hor, vert, rotation, shrink) in table.items():
            with self.subTest(cell=a1):
                cell = self.sheet.cell(*self.at(a1))
                self.assertEqual((cell.ctype, cell.value), (ctype, value))
                xf = self.xf(a1)
                font = self.book.font_list[xf.font_index]
                self.assertEqual((font.name, font.height / 20), (GOTHIC, size))
                self.assertEqual((font.bold, font.italic, font.underline_type, font.struck_out,
                                  font.escapement, font.outline, font.shadow, font.colour_index),
                                 (0, 0, 0, 0, 0, 0, 0, 0x7FFF))
                a = xf.alignment
                self.assertEqual((a.hor_align, a.vert_align, a.rotation, a.shrink_to_fit,
                                  a.text_wrapped, a.indent_level),
                                 (hor, vert, rotation, shrink, 0, 0))

    def test_merged_areas(self):
        self.assertEqual(sorted(self.sheet.merged_cells), [
            (2, 3, 1, 17), (2, 3, 17, 32),  # header values B3:Q3, R3:AF3
            (4, 5, 6, 16), (4, 5, 16, 26), (4, 5, 26, 36),  # ruler groups 0 to 2
            (6, 7, 6, 21),  # group band G7:U7
            (7, 12, 6, 16), (7, 12, 16, 21),  # name areas
            (12, 13, 6, 16), (12, 13, 16, 21),  # type cells
            (13, 14, 6, 16), (13, 14, 16, 21),  # size cells
        ])

    def test_borders_and_fills(self):
        # cell: left, right, top, bottom line style; fill pattern and colour
        table = {
            "B2": (1, 0, 1, 1, 0, 64),  # header box B2:Q2
            "C2": (0, 0, 1, 1, 0, 64),
            "Q2": (0, 1, 1, 1, 0, 64),
            "F6": (0, 1, 0, 1, 0, 64),  # the empty box B5:F6
            "B12": (1, 0, 0, 1, 0, 64),  # the label box B7:F12, no lines inside
            "H6": (0, 0, 1, 1, 0, 64),  # the ten unit numbers in one box
            "G7": (1, 0, 1, 1, 0, 64),  # band: top and bottom lines
            "P7": (0, 1, 1, 1, 0, 64),  # the key field's boundary line starts at the band row
            "Q7": (1, 0, 1, 1, 0, 64),  # the same line seen from the next cell
            "P8": (0, 1, 1, 0, 1, 13),  # yellow is the file's colour 13
            "G13": (1, 0, 1, 1, 1, 13),
            "P14": (0, 1, 1, 1, 1, 13),
            "Q8": (1, 0, 1, 0, 0, 64),  # the second field is no key field
            "U14": (0, 1, 1, 1, 0, 64),
            "AJ7": (0, 1, 1, 0, 0, 64),  # the row box G7:AJ12
            "AK7": (1, 0, 0, 0, 0, 64),
        }
        for a1, (left, right, top, bottom, pattern, colour) in table.items():
            with self.subTest(cell=a1):
                xf = self.xf(a1)
                b = xf.border
                self.assertEqual((b.left_line_style, b.right_line_style, b.top_line_style,
                                  b.bottom_line_style), (left, right, top, bottom))
                for style, colour_index in [(b.left_line_style, b.left_colour_index),
                                            (b.right_line_style, b.right_colour_index),
                                            (b.top_line_style, b.top_colour_index),
                                            (b.bottom_line_style, b.bottom_colour_index)]:
                    if style:
                        self.assertEqual(colour_index, 64, "automatic colour")
                self.assertEqual((b.diag_down, b.diag_up), (0, 0))
                self.assertEqual((xf.background.fill_pattern,
                                  xf.background.pattern_colour_index), (pattern, colour))

    def test_widths_heights_and_standard_font(self):
        self.assertEqual(self.book.font_list[0].name, GOTHIC)
        self.assertEqual(self.book.font_list[0].height, 220)  # 11 points
        self.assertEqual({info.width for info in self.sheet.colinfo_map.values()}, {320})
        self.assertEqual(len(self.sheet.colinfo_map), 256)
        self.assertEqual(self.sheet.default_row_height, 270)
        self.assertEqual({info.height for info in self.sheet.rowinfo_map.values()}, {270})


class Orientations(unittest.TestCase):
    """Text orientations set through the engine: Horizontal, Upward, Downward, Vertical, 45
    and -45 degrees in B2 to G2."""

    def test_rotation(self):
        b = book("orientations.xls")
        sheet = b.sheet_by_index(0)
        # 0 to 90 counter-clockwise, 91 to 180 clockwise (180 reads downward), 255 stacked
        for column, rotation in zip(range(1, 7), (0, 90, 180, 255, 45, 135)):
            with self.subTest(column=column):
                self.assertEqual(sheet.cell_value(1, column), "縦書き")
                xf = b.xf_list[sheet.cell_xf_index(1, column)]
                self.assertEqual(xf.alignment.rotation, rotation)


class EdgeFixtures(unittest.TestCase):
    def test_shared_strings_across_continue_records(self):
        sheet = book("shared-strings.xls").sheet_by_index(0)
        for i in range(400):
            with self.subTest(string=i):
                self.assertEqual(sheet.cell_value(i // 10, i % 10), shared_string(i))
        for i in range(5):
            self.assertEqual(sheet.cell_value(i, 11), shared_string(i), "string %d again" % i)

    def test_more_merged_areas_than_one_record_holds(self):
        sheet = book("many-merges.xls").sheet_by_index(0)
        merged = sorted(sheet.merged_cells)
        self.assertEqual(len(merged), 2100)
        self.assertEqual(merged[0], (0, 1, 0, 2))
        self.assertEqual(merged[-1], (41, 42, 98, 100))
        self.assertEqual(sheet.cell_value(41, 98), 2099)

    def test_texts_of_the_largest_length(self):
        sheet = book("long-texts.xls").sheet_by_index(0)
        wide = ("長い文字列" * 6554)[:32767]
        self.assertEqual(sheet.cell_value(0, 0), wide)
        self.assertEqual(sheet.cell_value(1, 0), "x" * 32767)
        self.assertEqual(sheet.cell_value(2, 0), wide)  # a formula's cached text

    def test_no_text_holds_invalid_utf16(self):
        """A surrogate without its partner is written as U+FFFD; pairs stay whole, also where a
        string runs over into a CONTINUE record."""
        sheet = book("surrogates.xls").sheet_by_index(0)
        self.assertEqual(sheet.cell_value(0, 0), "a\ufffdb")
        self.assertEqual(sheet.cell_value(1, 0), "\ufffd受注")
        self.assertEqual(sheet.cell_value(2, 0), "\ufffd\ufffd")
        self.assertEqual(sheet.cell_value(3, 0), "\ufffd")  # a formula's cached text
        for i in range(6):
            with self.subTest(row=5 + i):
                self.assertEqual(sheet.cell_value(4 + i, 0), "x" * i + "𠮷" * (3000 + 7 * i))

    def test_empty_sheet(self):
        sheet = book("empty.xls").sheet_by_index(0)
        self.assertEqual((sheet.nrows, sheet.ncols), (0, 0))
        self.assertEqual(sheet.merged_cells, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
