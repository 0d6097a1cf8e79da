# How layout sheets print in readers written elsewhere: LibreOffice and gnumeric print one sheet
# of A4 paper per 40-row page, LibreOffice reads back the print scale and the manual page breaks,
# 81 % fits a page on one sheet of paper in LibreOffice (from the .xls with room to spare: the
# .xlsx's wider columns decide it), and the
# printed pages show every ruler number and field size as digits, never "#".
# With --first-page PNG it also writes page 1 of the example as LibreOffice prints it (the picture
# in docs/ is made this way):
#   printing_test.py QXLAYOUT EXAMPLE.qxf [--first-page docs/print-first-page.png]
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import olefile
import openpyxl
import xlrd

import drawing_support as ds
from drawing_support import Field

EXAMPLE = FIRST_PAGE = None
SCALE = 81
# Record length -> sheets of paper: one for each page of 300 bytes.
PAGES = {300: 1, 301: 2, 601: 3, 32767: 110}


def record_of(length):
    """Fields of sizes 1, 9 and 90 (sizes of one, one and two digits), then of 100 bytes, the
    last one taking what is left."""
    sizes, left = [], length
    for size in [1, 9, 90] + [100] * (length // 100):
        if left <= 0:
            break
        sizes.append(min(size, left))
        left -= sizes[-1]
    if left:
        sizes.append(left)
    return [Field(n, name=f"項目{i}", type_="Text") for i, n in enumerate(sizes, 1)]


def write_layout(folder, stem, fields):
    path = os.path.join(folder, stem + ".qxf")
    with open(path, "w", encoding="utf-8") as f:
        f.write(ds.layout_json(fields))
    return path


def generate(layout, xls):
    subprocess.run([ds.QXLAYOUT, "generate", layout, xls], check=True, timeout=120,
                   capture_output=True)


def gnumeric_pdf(xls, folder):
    pdf = os.path.join(folder, os.path.basename(xls) + ".gnumeric.pdf")
    subprocess.run(["ssconvert", "-T", "Gnumeric_pdf:pdf_assistant", xls, pdf], check=True,
                   capture_output=True, timeout=600, env=dict(os.environ, HOME=folder))
    return pdf


def pages(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def words(pdf, page):
    """(text, x centre, line) of every word of the page, by pdftotext -bbox. Words whose bottoms
    lie within 2 points of each other share a line (a shrunk number sits a little higher), and
    the line is the bottom of its first word."""
    html = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-bbox", pdf, "-"],
                          capture_output=True, text=True, check=True).stdout
    found = []
    for w in ET.fromstring(re.sub(r"<!DOCTYPE[^>]*>", "", html)).iter():
        if w.tag.endswith("word"):
            x = (float(w.get("xMin")) + float(w.get("xMax"))) / 2
            found.append((float(w.get("yMax")), x, w.text or ""))
    out, line, last = [], None, None
    for bottom, x, text in sorted(found):
        if last is None or bottom - last > 2:
            line = round(bottom)
        last = bottom
        out.append((text, x, line))
    return out


def with_scale(xls, scale, target):
    """A copy of the workbook whose SETUP record asks for another scale."""
    shutil.copyfile(xls, target)
    ole = olefile.OleFileIO(target, write_mode=True)
    stream = bytearray(ole.openstream("Workbook").read())
    pos = 0
    while pos + 4 <= len(stream):
        rid = int.from_bytes(stream[pos:pos + 2], "little")
        size = int.from_bytes(stream[pos + 2:pos + 4], "little")
        if rid == 0x00A1:  # SETUP: paper size, then the scale
            stream[pos + 6:pos + 8] = scale.to_bytes(2, "little")
        pos += 4 + size
    ole.write_stream("Workbook", bytes(stream))
    ole.close()
    return target


def xlsx_with_scale(xlsx, scale, target):
    """A copy of the .xlsx workbook whose page setup asks for another scale."""
    import zipfile
    with zipfile.ZipFile(xlsx) as src, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as dst:
        for item in src.infolist():
            data = src.read(item.filename)
            if item.filename == "xl/worksheets/sheet1.xml":
                data = re.sub(rb'(<pageSetup[^>]*\bscale=")\d+"', rb'\g<1>%d"' % scale, data)
            dst.writestr(item, data)
    return target


class PrintingTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="printing-")
        cls.xls = {}
        for length in PAGES:
            xls = os.path.join(cls.folder, f"record{length}.xls")
            generate(write_layout(cls.folder, f"record{length}", record_of(length)), xls)
            cls.xls[length] = xls
        cls.example = os.path.join(cls.folder, "example.xls")
        generate(EXAMPLE, cls.example)
        files = list(cls.xls.values()) + [cls.example]
        converted = ds.libreoffice(files, "pdf", cls.folder)
        cls.pdf = dict(zip(list(PAGES) + ["example"], converted))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_one_sheet_of_paper_per_page_in_libreoffice(self):
        for length, count in PAGES.items():
            with self.subTest(length=length):
                self.assertEqual(pages(self.pdf[length]), count)
                # Every sheet of paper begins with a page's header block.
                if count <= 3:
                    for page in range(1, count + 1):
                        self.assertIn("ファイル名", [w[0] for w in words(self.pdf[length], page)])

    def test_one_sheet_of_paper_per_page_in_gnumeric(self):
        for length, count in PAGES.items():
            with self.subTest(length=length):
                self.assertEqual(pages(gnumeric_pdf(self.xls[length], self.folder)), count)

    def test_scale_and_breaks_read_back_by_libreoffice(self):
        xlsx, = ds.libreoffice([self.xls[601]], "xlsx", os.path.join(self.folder, "xlsx"))
        ws = openpyxl.load_workbook(xlsx).active
        self.assertEqual(int(ws.page_setup.scale), SCALE)
        self.assertFalse(ws.sheet_properties.pageSetUpPr and
                         ws.sheet_properties.pageSetUpPr.fitToPage)
        # A break after rows 40 and 80; none after the last page.
        self.assertEqual([b.id for b in ws.row_breaks.brk], [40, 80])
        self.assertTrue(all(b.man for b in ws.row_breaks.brk))

    def test_scale_is_the_largest_that_keeps_a_page_on_one_sheet(self):
        # The .xlsx of the same sheet keeps its columns a little wider than the .xls, and
        # LibreOffice prints them wider: one per cent more, and it prints the last column of
        # every page (its cells carry the right edge of the byte area) on a sheet of paper of its
        # own. The .xls, printed at that scale, still fits.
        folder = os.path.join(self.folder, "larger")
        os.makedirs(folder, exist_ok=True)
        layout = os.path.join(self.folder, "record301.qxf")
        xlsx = os.path.join(folder, "record301.xlsx")
        generate(layout, xlsx)
        larger_xlsx = xlsx_with_scale(xlsx, SCALE + 1, os.path.join(folder, "larger301.xlsx"))
        larger_xls = with_scale(self.xls[301], SCALE + 1, os.path.join(folder, "larger301-xls.xls"))
        pdfs = ds.libreoffice([xlsx, larger_xlsx, larger_xls], "pdf", folder)
        self.assertEqual([pages(pdf) for pdf in pdfs], [PAGES[301], 2 * PAGES[301], PAGES[301]])

    def test_columns_print_as_wide_as_the_scale_assumes(self):
        # The scale takes a column of 0.8 characters as 8.674 points wide in LibreOffice. On each
        # group row of the ruler the digits 0 and 9 stand 90 columns apart.
        digits = {}
        for text, x, y in words(self.pdf[300], 1):
            if text in ("0", "9"):
                digits.setdefault(y, {}).setdefault(text, []).append(x)
        rows = [d for d in digits.values() if len(d.get("0", [])) == 1 and len(d.get("9", [])) == 1]
        self.assertEqual(len(rows), 3, "three group rows with one 0 and one 9 each")
        for row in rows:
            pitch = (row["9"][0] - row["0"][0]) / 90 / (SCALE / 100)
            self.assertAlmostEqual(pitch, 8.674, delta=0.03, msg="the group row at %s" % row)

    def test_a_text_past_the_last_column_prints_no_page_of_its_own(self):
        # A field that starts on a line's last byte carries its texts in a first segment of one
        # column, the last; its type name, centred there, runs past the sheet's last column.
        # Both writers define the print area, A1 to the last row and column of the used range,
        # so LibreOffice prints no page for the overflow.
        folder = os.path.join(self.folder, "overflow")
        os.makedirs(folder, exist_ok=True)
        last_byte = [Field(99, name="前", type_="Text"), Field(10, name="末", type_="Boolen")]
        largest = record_of(32767)
        largest[3:5] = [Field(99, name="前", type_="Text"), Field(101, name="末", type_="Boolen")]
        one_byte = [Field(99, name="前", type_="Text"), Field(1, name="末", type_="Boolen")]
        cases = {"from the last byte": (last_byte, 1, 80),
                 "largest": (largest, PAGES[32767], 4400),
                 "one byte in the last column": (one_byte, 1, 40)}
        files = []
        for stem, (fields, _, _) in cases.items():
            layout = write_layout(folder, stem.replace(" ", "-"), fields)
            for ext in ("xls", "xlsx"):
                files.append(layout[:-len("qxf")] + ext)
                generate(layout, files[-1])
        pdfs = ds.libreoffice(files, "pdf", os.path.join(folder, "pdf"))
        for i, (stem, (_, count, rows)) in enumerate(cases.items()):
            for ext, pdf in zip(("xls", "xlsx"), pdfs[2 * i:2 * i + 2]):
                with self.subTest(layout=stem, file=ext):
                    self.assertEqual(pages(pdf), count)
            with self.subTest(layout=stem, reader="xlrd"):
                names = xlrd.open_workbook(files[2 * i], formatting_info=True).name_map
                _, first_row, row_end, first_column, column_end = \
                    names["print_area"][0].area2d()
                self.assertEqual((first_row, first_column, column_end), (0, 0, 107))
                self.assertLessEqual(row_end, rows)
        # LibreOffice reads the name of the .xls and keeps it in the .xlsx it writes.
        xlsx, = ds.libreoffice([files[-2]], "xlsx", os.path.join(folder, "xlsx"))
        self.assertRegex(str(openpyxl.load_workbook(xlsx).active.print_area), r"\$A\$1:\$DC\$39\b")

    def check_readable(self, pdf, page):
        ws = words(pdf, page)
        self.assertEqual([w for w in ws if "#" in w[0]], [])
        rows = {}
        for text, x, y in ws:
            if re.fullmatch(r"\d+", text):
                rows.setdefault(y, []).append((x, text))
        ruler = [sorted(r) for r in rows.values() if len(r) >= 100]
        self.assertEqual(len(ruler), 3, "three ruler rows of 100 numbers")
        for i, row in enumerate(ruler):
            self.assertEqual([t for _, t in row], [str(p) for p in range(1, 11)] * 10,
                             "ruler row %d of page %d" % (i + 1, page))
        return rows

    def test_printed_pages_show_every_number_as_digits(self):
        with self.subTest("record of 300 bytes"):
            rows = self.check_readable(self.pdf[300], 1)
            # The sizes of the first line's fields, of one and two digits, in one size row.
            sizes = [sorted(t for _, t in r) for r in rows.values() if len(r) < 100]
            self.assertIn(sorted(["1", "9", "90"]), sizes)
        # The example's second page holds fields of one byte.
        for page in (1, 2):
            with self.subTest("the example", page=page):
                self.check_readable(self.pdf["example"], page)
        if FIRST_PAGE:
            ds.write_picture(self.pdf["example"], FIRST_PAGE)


if __name__ == "__main__":
    args = sys.argv[1:]
    FIRST_PAGE = ds.take_option(args, "--first-page")
    if len(args) < 2:
        sys.exit("usage: printing_test.py QXLAYOUT EXAMPLE.qxf [--first-page PNG]")
    ds.QXLAYOUT, EXAMPLE = args[0], args[1]
    unittest.main(argv=[sys.argv[0]] + args[2:], verbosity=1)
