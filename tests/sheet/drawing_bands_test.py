# The group bands read back from saved workbooks: one band per run of fields with the same group
# text, in segments over line ends, with the name cut to the span's last byte minus its first.
import unittest

import drawing_support as ds
from drawing_support import Field


def band_merges(sh):
    """Merged areas in the group band rows of the line blocks."""
    return {m for m in sh.merges if m[0] == m[2] and (m[0] - 1) % 40 in (6, 18, 30)}


class GroupBandsTest(ds.DrawingCase):

    def assertBand(self, sh, row, left, right, text):
        """A boxed, merged strip in a band row; text None for a segment without text."""
        if left < right:
            self.assertMerged(sh, (row, left, row, right))
        else:
            self.assertIsNone(sh.merge_at(row, left))
        for c in range(left, right + 1):
            self.assertTrue(sh.top_line(row, c), f"band top at ({row}, {c})")
            self.assertTrue(sh.bottom_line(row, c), f"band bottom at ({row}, {c})")
        self.assertTrue(sh.right_line(row, right), f"band right edge at ({row}, {right})")
        self.assertTrue(sh.left_line(row, left), f"band left edge at ({row}, {left})")
        self.assertTrue(sh.centred_bottom(row, left))
        self.assertFalse(sh.yellow(row, left))
        self.assertEqual(sh.value(row, left), text or "")
        if text:
            self.assertEqual(sh.font(row, left), ("ＭＳ Ｐゴシック", 8))

    def test_bands(self):
        # (fields, bands as (row, left, right, text))
        cases = [
            ("bytes 11 to 40",
             [Field(10), Field(10, group="受注"), Field(20, group="受注"), Field(5)],
             [(7, 17, 46, "受注")]),
            ("bytes 51 to 250", [Field(50), Field(150, group="明細"), Field(50, group="明細")],
             [(7, 57, 106, "明細"), (19, 7, 106, None), (31, 7, 56, None)]),
            ("ending on the line's last byte", [Field(50), Field(50, group="得意先"), Field(3)],
             [(7, 57, 106, "得意先")]),
            ("ending on the last byte of a later line",
             [Field(50), Field(150, group="届け先"), Field(3)],
             [(7, 57, 106, "届け先"), (19, 7, 106, None)]),
            ("over a page end", [Field(280), Field(40, group="商品", key="1")],
             [(31, 87, 106, "商品"), (47, 7, 26, None)]),
            ("name cut to 2 characters and to none",
             [Field(3, group="あいう"), Field(1, group="え"), Field(2, group="お"),
              Field(3, group="𠮷野家")],
             [(7, 7, 9, "あい"), (7, 10, 10, None), (7, 11, 12, "お"), (7, 13, 15, "𠮷野")]),
            ("two runs of the same group",
             [Field(4, group="G"), Field(4), Field(4, group="G"), Field(4, group="g")],
             [(7, 7, 10, "G"), (7, 15, 18, "G"), (7, 19, 22, "g")]),
            ("a group text with a trailing blank is another group",
             [Field(4, group="G"), Field(4, group="G ")],
             [(7, 7, 10, "G"), (7, 11, 14, "G ")]),
            ("no groups at all", [Field(30), Field(300), Field(5)], []),
        ]
        for title, fields, bands in cases:
            with self.subTest(title):
                sh = ds.sheet_of(self, fields)
                for row, left, right, text in bands:
                    self.assertBand(sh, row, left, right, text)
                self.assertEqual(band_merges(sh), {(r, lf, r, rt) for r, lf, rt, _ in bands if lf < rt})

    def test_fields_without_group_leave_the_band_row_open(self):
        sh = ds.sheet_of(self, [Field(10), Field(10, group="G"), Field(10)])
        self.assertBand(sh, 7, 17, 26, "G")
        for c in list(range(7, 17)) + list(range(27, 37)):
            self.assertFalse(sh.bottom_line(7, c), f"band row open at column {c}")
            self.assertIsNone(sh.merge_at(7, c), f"band row merged at column {c}")
        # The boundary lines of the fields still run through the band row.
        self.assertBoundary(sh, 16, 7, 14)
        self.assertBoundary(sh, 36, 7, 14)


if __name__ == "__main__":
    ds.main()
