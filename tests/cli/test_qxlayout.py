#!/usr/bin/python3
"""qxlayout generate: exit codes and messages, and the header block and page setup of the
workbook it saves, read back by xlrd and by LibreOffice (through an .xlsx conversion)."""
import json
import os
import shutil
import subprocess
import sys
import unittest
import zipfile
import xml.etree.ElementTree as ET

import xlrd

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import libreoffice  # noqa: E402
from folder_case import FolderCase  # noqa: E402

QXLAYOUT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/qxlayout"


def layout(header=(), fields=()):
    """A layout file's JSON: header values in row 1, field row r in row 100 + r."""
    cells = [[1, c + 1, v] for c, v in enumerate(header) if v]
    for r, row in enumerate(fields, start=1):
        cells += [[100 + r, c + 1, v] for c, v in enumerate(row) if v]
    return {"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600, "cells": cells}


class QxLayoutTest(FolderCase):
    def run_tool(self, *args):
        return subprocess.run([QXLAYOUT, *args], capture_output=True, text=True, timeout=60)

    def test_usage_help_and_version(self):
        for args, code in [((), 2), (("generate",), 2), (("generate", "a"), 2),
                           (("generate", "a", "b", "c"), 2), (("generate", "--format"), 2),
                           (("generate", "--frobnicate", "a", "b"), 2),
                           (("frobnicate", "a", "b"), 2), (("--help",), 0), (("--version",), 0)]:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                self.assertEqual(r.returncode, code, r.stderr)
                if code == 2:
                    self.assertIn("使い方: qxlayout generate", r.stderr)
        self.assertEqual(self.run_tool("--version").stdout,
                         "qxlayout %s\n" % os.environ.get("QX_EXPECTED_VERSION", ""))
        help_text = self.run_tool("--help").stdout
        for name in ("xls", "pdf", "xlsx"):
            self.assertRegex(help_text, r"(?m)^  %s " % name)

    def test_output_format_by_extension_or_by_option(self):
        path = self.write_layout(layout(["受注ファイル"]))
        cases = [  # arguments after the layout, file written, zip (.xlsx) or compound file
            (["out.xlsx"], "out.xlsx", True),
            (["OUT.XLSX"], "OUT.XLSX", True),
            (["out.xls"], "out.xls", False),
            (["sheet"], "sheet", False),
            (["--format", "xlsx", "out.xls"], "out.xls", True),
            (["--format=xls", "out3.xlsx"], "out3.xlsx", False),
            (["out2.xlsx", "--format", "XLSX"], "out2.xlsx", True),
        ]
        for rest, name, zipped in cases:
            with self.subTest(args=rest):
                args = [a if a.startswith("-") or a.upper() == "XLSX" else
                        os.path.join(self.dir, a) for a in rest]
                r = self.run_tool("generate", path, *args)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(os.path.join(self.dir, name), "rb") as f:
                    magic = f.read(4)
                self.assertEqual(magic == b"PK\x03\x04", zipped)
                self.assertEqual(magic == b"\xd0\xcf\x11\xe0", not zipped)
        import openpyxl
        sheet = openpyxl.load_workbook(os.path.join(self.dir, "out.xlsx")).active
        self.assertEqual(sheet["B3"].value, "受注ファイル")
        self.assertEqual(sheet["B2"].value, "ファイル名")

    def test_unknown_format_is_a_usage_error(self):
        out = os.path.join(self.dir, "out.xlsx")
        r = self.run_tool("generate", "--format", "ods", self.write_layout(layout()), out)
        self.assertEqual(r.returncode, 2)
        self.assertIn("出力形式「ods」はありません", r.stderr)
        self.assertFalse(os.path.exists(out))

    def test_refused_layouts_give_the_load_message_and_the_reason(self):
        """Every kind of refusal: the load message, then what is wrong and where (a cell as the
        user knows it, a place in the file as an editor counts it). Nothing is written."""
        out = os.path.join(self.dir, "out.xls")
        head = '{"format":"quixa-grid","version":1,"columns":500,"rows":600,"cells":'
        cases = [
            ("{not json", "JSON として読めません（1 行目 3 文字目あたり、先頭から 2 バイト）: "
             "オブジェクトが「}」で閉じられていません。"),
            ("", "ファイルが空です。"),
            ('{"format":"other","cells":[]}',
             'レイアウトファイルではありません（「format」が "quixa-grid" ではありません）。'),
            ('{"format":"quixa-grid","version":2,"columns":500,"rows":600,"cells":[]}',
             "新しい版（2）のレイアウトファイルです。このプログラムが読めるのは版 1 だけです。"),
            (head + '[[601,1,"x"]]}',
             "セル（601 行 1 列）がグリッド（600 行 × 500 列）の外にあります。"),
            (head + '[[103,3,"a"],[103,3,"b"]]}', "3 行目の「フィールド名」が二度書かれています。"),
            (head + '[[1,1,"a\x00b"]]}', "文字列の中に制御文字 U+0000 がそのまま書かれています"
             "（1 行目 77 文字目、先頭から 76 バイト）。JSON の文字列では「\\u0000」と書きます。"),
            (head + '[[1,1,"a\nb"]]}', "文字列の中に制御文字 U+000A がそのまま書かれています"
             "（1 行目 77 文字目、先頭から 76 バイト）。JSON の文字列では「\\n」と書きます。"),
            (head + '[[103,3,"x\\ud800"]]}',
             "3 行目の「フィールド名」に、対になっていないサロゲート（U+D800）があります。"),
        ]
        path = os.path.join(self.dir, "bad.qxf")
        for text, reason in cases:
            with self.subTest(text=text):
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                for command in (["generate", path, out], ["export", path, out + ".csv"]):
                    r = self.run_tool(*command)
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr, "%s: データの読込に失敗しました。%s\n" % (path, reason))
                self.assertEqual(os.listdir(self.dir), ["bad.qxf"])
        # The file itself: no such file, a folder.
        for path, reason in [(os.path.join(self.dir, "missing.qxf"), "ファイルがありません。"),
                             (self.dir, "通常のファイルではありません（フォルダ、デバイス、パイプなど）。")]:
            with self.subTest(path=path):
                r = self.run_tool("generate", path, out)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr, "%s: データの読込に失敗しました。%s\n" % (path, reason))
                self.assertFalse(os.path.exists(out))

    def test_a_formula_that_cuts_a_surrogate_pair_still_gives_a_readable_workbook(self):
        """MID cuts a pair as the spreadsheet does; the file holds U+FFFD in its place. (xlrd
        counts a formula's cached text in code points, so a whole pair is checked in a text
        cell.)"""
        out = self.generate(layout(['=MID("𠮷野",1,1)', "𠮷野"]))
        sheet = xlrd.open_workbook(out).sheet_by_index(0)
        self.assertEqual(sheet.cell_value(2, 1), "\ufffd")
        self.assertEqual(sheet.cell_value(2, 17), "𠮷野")

    def test_circular_references_in_the_layout_end(self):
        """Field names that read each other in a ring (the names of one-byte fields stand side by
        side in row 8 from column G) end the run; every cell of the ring reads 0."""
        for n in (2, 65, 100):
            with self.subTest(cells=n):
                fields = [["", "0", "=RC[1]+1", "", "Text", "1"] for _ in range(n - 1)]
                fields.append(["", "0", "=R8C7+1", "", "Text", "1"])
                out = self.generate(layout(["循環"], fields))
                sheet = xlrd.open_workbook(out).sheet_by_index(0)
                for column in (6, 6 + n // 2, 6 + n - 1):
                    self.assertEqual(sheet.cell_type(7, column), xlrd.XL_CELL_NUMBER)
                    self.assertEqual(sheet.cell_value(7, column), 0)

    def test_failed_run_names_the_row_and_keeps_the_earlier_file(self):
        out = os.path.join(self.dir, "out.xls")
        with open(out, "wb") as f:
            f.write(b"earlier")
        cases = [
            ([["", "0", "a", "", "Text", "4"], ["", "0", "b", "", "Text", "12abc"]], "2 行目"),
            ([["", "0", "a", "", "Text", "-1"]], "1 行目"),
            ([["", "0", "a", "", "Text", "32767"], ["", "0", "b", "", "Text", "1"]], "32767"),
        ]
        for fields, part in cases:
            with self.subTest(part=part):
                r = self.run_tool("generate", self.write_layout(layout(fields=fields)), out)
                self.assertEqual(r.returncode, 1)
                self.assertIn(part, r.stderr)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b"earlier")

    def test_rows_below_the_end_of_the_list_are_named_in_a_warning(self):
        """The first size whose leading value is 0 ends the list; rows below it that hold
        something are not drawn, and the run says so on standard error and still succeeds."""
        def row(name, size):
            return ["", "0", name, "", "Text" if name else "", size]
        cases = [
            ("letters", [row("a", "4"), row("b", "abc"), row("c", "4")],
             "警告: 行 3 以降の 1 行は作図されません（行 2 のサイズ「abc」は数値ではありません）。"),
            ("full-width digits", [row("a", "4"), row("b", "１０"), row("c", "4")],
             "警告: 行 3 以降の 1 行は作図されません（行 2 のサイズ「１０」は数値ではありません）。"),
            ("zero", [row("a", "4"), row("b", "0"), row("c", "4"), row("d", "4")],
             "警告: 行 3 以降の 2 行は作図されません（行 2 のサイズ「0」が 0 です）。"),
            ("no size, filled rows after a gap",
             [row("a", "4"), row("", ""), row("", ""), row("d", "4"), row("", ""), row("f", "")],
             "警告: 行 4 以降の 2 行は作図されません（行 2 にサイズがありません）。"),
            ("the normal end", [row("a", "4"), row("b", "4")], ""),
            ("the last row's size no number", [row("a", "4"), row("b", "abc")], ""),
            ("only unticked KEY boxes below", [row("a", "4"), row("", ""), row("", "")], ""),
        ]
        for name, fields, warning in cases:
            with self.subTest(name):
                out = os.path.join(self.dir, "out.xls")
                r = self.run_tool("generate", self.write_layout(layout(fields=fields)), out)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr, warning + "\n" if warning else "")
                self.assertTrue(os.path.exists(out))
                os.remove(out)

    def test_a_form_of_another_size_or_not_understood_is_warned_of(self):
        """Each row whose 形式 does not fit its サイズ, or is not understood, is named on standard
        error as the status line names it; the sheet is drawn and the exit code is 0."""
        fields = [["", "0", "a", "A", "Long", "5", "S9(7) COMP-3"],
                  ["", "0", "b", "B", "Text", "4", ""],
                  ["", "0", "c", "C", "Double", "6", "s9(9)v99 comp-3"],
                  ["", "0", "d", "D", "Text", "2", "Q(2)"]]
        out = os.path.join(self.dir, "out.xls")
        r = self.run_tool("generate", self.write_layout(layout(fields=fields)), out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.splitlines(), [
            "警告: 行 1: 形式 S9(7) COMP-3 は 4 バイト、サイズは 5 バイトです",
            "警告: 行 4: 形式「Q(2)」は読めません（1 文字目: 「Q」は PICTURE の文字ではありません）"])
        self.assertTrue(os.path.exists(out))

    def test_the_sheet_does_not_show_the_form_or_the_data_settings(self):
        """The example layout with a 形式 in every row and data settings draws the same .xls
        byte for byte."""
        sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                              "sample.qxf")
        with open(sample, encoding="utf-8") as f:
            doc = json.load(f)
        sizes = {r: v for r, c, v in doc["cells"] if c == 6 and r > 100}
        doc["cells"] += [[r, 7, "X(%s)" % v] for r, v in sizes.items()]
        doc["cells"] += [[2, 1, "IBM-930"], [2, 2, "CRLF"], [2, 3, "little"]]
        plain, marked = os.path.join(self.dir, "plain.xls"), os.path.join(self.dir, "marked.xls")
        self.assertEqual(self.run_tool("generate", sample, plain).returncode, 0)
        r = self.run_tool("generate", self.write_layout(doc), marked)
        self.assertEqual((r.returncode, r.stderr), (0, ""))
        with open(plain, "rb") as a, open(marked, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_unwritable_output_fails(self):
        r = self.run_tool("generate", self.write_layout(layout()),
                          os.path.join(self.dir, "no-such-folder", "out.xls"))
        self.assertEqual(r.returncode, 1)
        self.assertTrue(r.stderr.strip())

    def test_outputs_that_are_no_regular_file_are_refused(self):
        """A FIFO or a device node as the output is refused before anything is written, naming the
        path once; a link to a regular file is followed and the link stays."""
        import stat
        layout_path = self.write_layout(layout(["x"]))
        fifo = os.path.join(self.dir, "pipe.xls")
        os.mkfifo(fifo)
        link_to_fifo = os.path.join(self.dir, "to-pipe.xls")
        os.symlink("pipe.xls", link_to_fifo)
        targets = [(fifo, stat.S_ISFIFO), (link_to_fifo, stat.S_ISLNK)]
        device = os.path.join(self.dir, "null.xls")
        try:
            os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            targets.append((device, stat.S_ISCHR))
        except PermissionError:
            pass
        before = sorted(os.listdir(self.dir))
        for target, kind in targets:
            with self.subTest(target=os.path.basename(target)):
                r = self.run_tool("generate", layout_path, target)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr, "ファイル「%s」を保存できませんでした。通常のファイルではないもの"
                                 "（デバイス、パイプなど）には保存できません。\n"
                                 % target)
                self.assertTrue(kind(os.lstat(target).st_mode))
                self.assertEqual(sorted(os.listdir(self.dir)), before)

        # /dev/stdout on a pipe: a link of /proc to no path at all, refused as the pipe it is.
        r = self.run_tool("generate", layout_path, "/dev/stdout")
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertEqual(r.stderr, "ファイル「/dev/stdout」を保存できませんでした。通常のファイルではないもの"
                         "（デバイス、パイプなど）には保存できません。\n")

        real = os.path.join(self.dir, "real.xls")
        with open(real, "wb") as f:
            f.write(b"earlier")
        link = os.path.join(self.dir, "link.xls")
        os.symlink("real.xls", link)
        r = self.run_tool("generate", layout_path, link)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(xlrd.open_workbook(real).sheet_by_index(0).cell_value(2, 1), "x")

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                         "needs root to make a file of another user")
    def test_another_users_file_in_a_sticky_folder(self):
        """In a folder like /tmp, another user's file may be writable but not replaced; the save
        says so and leaves it. The user's own file there is replaced as anywhere."""
        os.chmod(self.dir, 0o755)
        folder = os.path.join(self.dir, "shared")
        os.mkdir(folder)
        os.chmod(folder, 0o1777)
        layout_path = self.write_layout(layout(["x"]))
        os.chmod(layout_path, 0o644)
        theirs, mine = os.path.join(folder, "theirs.xlsx"), os.path.join(folder, "mine.xlsx")
        for path, owner in ((theirs, 0), (mine, 65534)):
            with open(path, "wb") as f:
                f.write(b"earlier")
            os.chmod(path, 0o666)
            os.chown(path, owner, owner)
        as_nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", QXLAYOUT]
        r = subprocess.run(as_nobody + ["generate", layout_path, theirs], capture_output=True,
                           text=True, timeout=60)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, "ファイル「%s」を保存できませんでした。ほかのユーザーのファイルは、この"
                         "フォルダでは置き換えられません（フォルダにスティッキービットが設定されています）。"
                         "別の名前で保存してください。\n" % theirs)
        with open(theirs, "rb") as f:
            self.assertEqual(f.read(), b"earlier")
        r = subprocess.run(as_nobody + ["generate", layout_path, mine], capture_output=True,
                           text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(zipfile.is_zipfile(mine))
        self.assertEqual(sorted(os.listdir(folder)), ["mine.xlsx", "theirs.xlsx"])

    def convert_to_xlsx(self, xls):
        """LibreOffice's .xlsx of a workbook, next to it."""
        r = libreoffice.convert(xls, "xlsx", self.dir, timeout=180)
        self.assertEqual(r.returncode, 0, r.stderr)
        return libreoffice.converted(xls, self.dir, "xlsx")

    def generate(self, doc):
        out = os.path.join(self.dir, "out.xls")
        r = self.run_tool("generate", self.write_layout(doc), out)
        self.assertEqual(r.returncode, 0, r.stderr)
        return out

    def test_header_block(self):
        header = ["受注ファイル", "JUCHU01", "128", " 山田 ", "2026/12/01", "最終", "'1.0"]
        book = xlrd.open_workbook(self.generate(layout(header)), formatting_info=True)
        sheet = book.sheet_by_index(0)
        captions = ["ファイル名", "ファイルID", "レコードサイズ", "作成者", "作成日", "最終変更日",
                    "バージョン"]
        spans = [(2, 17), (18, 32), (33, 42), (43, 58), (59, 72), (73, 86), (87, 96)]
        merged = set(sheet.merged_cells)
        for (first, last), caption, value in zip(spans, captions, header):
            with self.subTest(caption=caption):
                c0 = first - 1
                self.assertEqual(sheet.cell_value(1, c0), caption)
                self.assertNotIn((1, 2, c0, last), merged)        # captions stand unmerged
                self.assertIn((2, 3, c0, last), merged)           # value rectangles are merged
                for row in (1, 2):                                 # fourteen boxes
                    left = book.xf_list[sheet.cell_xf_index(row, c0)].border
                    right = book.xf_list[sheet.cell_xf_index(row, last - 1)].border
                    self.assertEqual(left.left_line_style, 1, "row %d" % row)
                    self.assertEqual(right.right_line_style, 1, "row %d" % row)
                    for c in range(c0, last):
                        b = book.xf_list[sheet.cell_xf_index(row, c)].border
                        self.assertEqual((b.top_line_style, b.bottom_line_style), (1, 1),
                                         "row %d, column %d" % (row, c))
        self.assertEqual(sheet.cell_type(2, 32), xlrd.XL_CELL_NUMBER)
        self.assertEqual(sheet.cell_value(2, 32), 128)
        self.assertEqual(sheet.cell_value(2, 1), "受注ファイル")
        self.assertEqual(sheet.cell_value(2, 42), " 山田 ")
        self.assertEqual(sheet.cell_value(2, 72), "最終")        # under 最終変更日 (BU)
        self.assertEqual(sheet.cell_value(1, 72), "最終変更日")
        self.assertEqual(sheet.cell_value(2, 86), "1.0")          # the apostrophe keeps text

    def test_header_values_read_as_typed_input(self):
        """A date shows as a date, a decimal as a number, =TODAY() as the day of the run, by
        xlrd from the cached values and by LibreOffice after it recalculated them."""
        import datetime
        header = ["受注", "J01", "1,024", "山田", "2026/12/18", "=TODAY()", "0.08"]
        out = self.generate(layout(header))
        book = xlrd.open_workbook(out, formatting_info=True)
        sheet = book.sheet_by_index(0)
        today = (datetime.date.today() - datetime.date(1899, 12, 30)).days

        def number_format(row, col):
            return book.format_map[book.xf_list[sheet.cell_xf_index(row, col)].format_key]

        for col, kind, value, fmt in [(58, xlrd.XL_CELL_DATE, 46374, "yyyy/m/d"),
                                      (72, xlrd.XL_CELL_DATE, today, "yyyy/m/d"),
                                      (86, xlrd.XL_CELL_NUMBER, 0.08, "General"),
                                      (32, xlrd.XL_CELL_NUMBER, 1024, "#,##0")]:
            with self.subTest(col=col):
                self.assertEqual(sheet.cell_type(2, col), kind)
                self.assertEqual(sheet.cell_value(2, col), value)
                self.assertEqual(number_format(2, col).format_str, fmt)

        import openpyxl
        xlsx = self.convert_to_xlsx(out)
        formulas = openpyxl.load_workbook(xlsx).active
        values = openpyxl.load_workbook(xlsx, data_only=True).active
        self.assertEqual(formulas["BU3"].value, "=TODAY()")
        self.assertEqual(values["BU3"].value.date(), datetime.date.today())
        self.assertEqual(values["BG3"].value.date(), datetime.date(2026, 12, 18))
        self.assertEqual(values["CI3"].value, 0.08)

    def test_empty_header_still_boxed_and_merged(self):
        book = xlrd.open_workbook(self.generate(layout()), formatting_info=True)
        sheet = book.sheet_by_index(0)
        for first, last in [(2, 17), (18, 32), (33, 42), (43, 58), (59, 72), (73, 86), (87, 96)]:
            with self.subTest(columns=(first, last)):
                self.assertIn((2, 3, first - 1, last), sheet.merged_cells)
                self.assertEqual(sheet.cell_value(2, first - 1), "")
                b = book.xf_list[sheet.cell_xf_index(2, first - 1)].border
                self.assertEqual((b.left_line_style, b.top_line_style, b.bottom_line_style),
                                 (1, 1, 1))

    def test_page_setup_read_back_by_libreoffice(self):
        out = self.generate(layout(["x"]))
        with zipfile.ZipFile(self.convert_to_xlsx(out)) as z:
            xml = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
        setup = xml.find("m:pageSetup", ns).attrib
        self.assertEqual(setup.get("paperSize"), "9")
        self.assertEqual(setup.get("orientation"), "landscape")
        self.assertEqual(setup.get("scale"), "81")  # one page of the sheet fits A4 landscape
        self.assertIn(setup.get("pageOrder", "downThenOver"), ("downThenOver",))
        margins = {k: float(v) for k, v in xml.find("m:pageMargins", ns).attrib.items()}
        for key, inches in [("left", 0.3937), ("right", 0.3937), ("top", 0.9843),
                            ("bottom", 0.3937), ("header", 0.5118), ("footer", 0.5118)]:
            self.assertAlmostEqual(margins[key], inches, places=3, msg=key)
        options = xml.find("m:printOptions", ns).attrib
        self.assertEqual(options.get("horizontalCentered"), "true")
        self.assertEqual(options.get("verticalCentered"), "true")
        self.assertNotEqual(options.get("gridLines"), "true")
        self.assertNotEqual(options.get("headings"), "true")


if __name__ == "__main__":
    unittest.main()
