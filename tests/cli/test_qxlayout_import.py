#!/usr/bin/python3
"""qxlayout import, export and generate from a copybook or a CSV file: exit codes, messages and
warnings, the layout files written (read as JSON), the CSV read back by Python's csv module, CSV
written by it read in, and a sheet generated straight from a copybook read by xlrd."""
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import unittest

import xlrd
from folder_case import FolderCase  # noqa: E402

QXLAYOUT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/qxlayout"
COPYBOOKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "import", "copybooks")
HEADS = ["グループ", "KEY", "フィールド名", "フィールドID", "タイプ", "サイズ"]


def layout(header=(), fields=()):
    """A layout file's JSON: header values in row 1, field row r in row 100 + r."""
    cells = [[1, c + 1, v] for c, v in enumerate(header) if v]
    for r, row in enumerate(fields, start=1):
        cells += [[100 + r, c + 1, v] for c, v in enumerate(row) if v]
    return {"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600, "cells": cells}


def read_layout(path):
    """(header values, field rows up to the last one with text) of a layout file."""
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    header = [""] * 7
    rows = {}
    for r, c, v in doc["cells"]:
        if r == 1:
            header[c - 1] = v
        elif 101 <= r <= 600 and c <= 6:
            rows.setdefault(r - 100, [""] * 6)[c - 1] = v
    last = max(rows, default=0)
    return header, [rows.get(r, [""] * 6) for r in range(1, last + 1)]


class ImportExportTest(FolderCase):
    def run_tool(self, *args):
        return subprocess.run([QXLAYOUT, *args], capture_output=True, text=True, timeout=60)

    def test_copybook_into_a_new_layout(self):
        out = self.path("out.qxf")
        r = self.run_tool("import", os.path.join(COPYBOOKS, "occurs.cpy"), out)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout, "")
        self.assertIn("occurs.cpy: 警告: REDEFINES 3 件の項目は除外しました（12、15、20 行目）。",
                      r.stderr)
        self.assertIn("occurs.cpy: 警告: 22 行目: 「NAIYO」の OCCURS DEPENDING ON は最大の 5 回で"
                      "取り込みました。", r.stderr)
        header, rows = read_layout(out)
        self.assertEqual(header, ["", "HAISO-REC", "233", "", "", "", ""])
        self.assertEqual(len(rows), 40)
        self.assertEqual(rows[1], ["HAISO(1)", "0", "配送日", "HAISO-DATE(1)", "Long", "8"])
        self.assertEqual(rows[4], ["HAISO-MEISAI(1,1)", "0", "HM-SURYO", "HM-SURYO(1,1,1)",
                                   "Long", "3"])

    def test_import_into_an_existing_layout_keeps_its_header(self):
        header = ["受注", "", "999", "山田", "2026/12/01", "2026/12/18", "1.0"]
        old = [["古い", "1", "古い項目", "OLD", "Text", "5"]] * 30
        out = self.write_layout(layout(header, old), "out.qxf")
        r = self.run_tool("import", os.path.join(COPYBOOKS, "segment.cpy"), out)
        self.assertEqual(r.returncode, 0, r.stderr)
        got_header, rows = read_layout(out)
        # A segment has no record name: the empty file ID stays empty; the record size is set.
        self.assertEqual(got_header, ["受注", "", "25", "山田", "2026/12/01", "2026/12/18", "1.0"])
        self.assertEqual([row[3] for row in rows], ["SEG-KEY", "SEG-A", "SEG-B", "SEG-TAIL"])

        r = self.run_tool("import", os.path.join(COPYBOOKS, "records.cpy"), out, "--record",
                          "BODY-REC")
        self.assertEqual(r.returncode, 0, r.stderr)
        got_header, rows = read_layout(out)
        self.assertEqual(got_header[1:3], ["BODY-REC", "19"])
        self.assertEqual(rows[0], ["", "0", "B-KBN", "B-KBN", "Text", "1"])

    def test_refusals_change_nothing(self):
        before = json.dumps(layout(["受注"], [["", "1", "a", "A", "Text", "3"]]))
        out = self.write("out.qxf", before)
        copy = self.write("copy.cpy", "       01  R.\n           COPY OTHER.\n")
        garbage = self.write("garbage.cob", b"\x00\x01\x02binary")
        big = self.write("big.cpy", "       01  R.\n           05  F PIC X OCCURS 501.\n")
        csv_bad = self.write("bad.csv", "a,1,b,c,Txt,100000\n")
        cases = [
            (copy, "copy.cpy: 2 行目: COPY 文は読めません（取り込みでほかのファイルは開きません）。"),
            (garbage, "garbage.cob: 1 行目: 制御文字 (0x00) があります。"),
            (big, "big.cpy: 2 行目: 「F」で項目が 500 を超えます（このレコードは 501 項目）。"),
            (csv_bad, "bad.csv: CSV を取り込めません。\n1 行目 5 列目（タイプ）"),
            (self.write("notes.txt", "x"), "notes.txt は取り込めません。"),
            (self.path("missing.cpy"), "ファイル「{}」を開けません。ファイルがありません。".format(
                self.path("missing.cpy"))),
        ]
        for source, message in cases:
            with self.subTest(source=os.path.basename(source)):
                r = self.run_tool("import", source, out)
                self.assertEqual(r.returncode, 1)
                self.assertIn(message, r.stderr)
                with open(out, encoding="utf-8") as f:
                    self.assertEqual(f.read(), before)
                r = self.run_tool("import", source, self.path("new.qxf"))
                self.assertEqual(r.returncode, 1)
                self.assertFalse(os.path.exists(self.path("new.qxf")))
        # An OUT.qxf that is no layout file is not replaced; the message says why.
        not_layout = self.write("not-layout.qxf", "hello")
        r = self.run_tool("import", os.path.join(COPYBOOKS, "segment.cpy"), not_layout)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, "%s: データの読込に失敗しました。JSON として読めません（1 行目 2 "
                         "文字目あたり、先頭から 1 バイト）: 値として読めないものがあります。\n"
                         % not_layout)
        with open(not_layout) as f:
            self.assertEqual(f.read(), "hello")
        # An OUT.qxf that cannot be written: the path and the system's reason.
        folder = self.path("no-such-folder")
        r = self.run_tool("import", os.path.join(COPYBOOKS, "segment.cpy"),
                          os.path.join(folder, "out.qxf"))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, "ファイル「%s」を保存できませんでした。保存先のフォルダ「%s」がありません。\n"
                         % (os.path.join(folder, "out.qxf"), folder))

    def test_usage_and_record_option(self):
        cpy = os.path.join(COPYBOOKS, "records.cpy")
        out = self.path("out.qxf")
        for args, code, text in [
            (("import",), 2, "使い方: qxlayout import INPUT OUT.qxf [--record NAME]"),
            (("import", cpy), 2, "使い方: qxlayout import"),
            (("import", cpy, out, "--record"), 2, "使い方: qxlayout import"),
            (("import", cpy, out, "--record", "A", "--record", "B"), 2, "使い方: qxlayout import"),
            (("export", out), 2, "使い方: qxlayout export LAYOUT.qxf OUT.csv"),
            (("generate", cpy, "out.xls", "--record"), 2, "使い方: qxlayout generate"),
            (("import", self.write("a.csv", "a\n"), out, "--record", "R"), 2,
             "--record は COBOL のコピー句 (.cpy, .cbl, .cob, .copy) にだけ使えます。"),
            (("generate", self.write_layout(layout()), "o.xls", "--record", "R"), 2,
             "--record は COBOL のコピー句"),
            (("import", cpy, out, "--record", "NONE"), 1,
             "records.cpy: レコード「NONE」はありません（あるレコード: HEAD-REC、BODY-REC、"
             "BODY-REC-ALT、WORK-COUNT）。"),
        ]:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                self.assertEqual(r.returncode, code, r.stderr)
                self.assertIn(text, r.stderr)
        self.assertIn("qxlayout import INPUT OUT.qxf [--record NAME]", self.run_tool("--help").stdout)

    def test_export_read_by_python_csv(self):
        fields = [["受注, 明細", "1", "名前 \"引用\"", "two\nlines", "Text", "10"],
                  ["", "", "", "", "", ""],
                  ["", "0", "=HYPERLINK(\"x\")", "ID", "Integer", "4"]]
        src = self.write_layout(layout(["ファイル"], fields))
        out = self.path("out.csv")
        r = self.run_tool("export", src, out)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(out, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(data.count(b"\r\n"), 4)  # head row and three rows; the break in a cell is LF
        with open(out, encoding="utf-8-sig", newline="") as f:
            read = list(csv.reader(f))
        expected = [row[:] for row in fields]
        expected[2][2] = "'=HYPERLINK(\"x\")"  # a spreadsheet would run it as a formula
        self.assertEqual(read, [HEADS] + expected)

        # Exporting from an unreadable layout fails and writes nothing.
        r = self.run_tool("export", self.write("bad.qxf", "{"), self.path("none.csv"))
        self.assertEqual(r.returncode, 1)
        self.assertFalse(os.path.exists(self.path("none.csv")))

    def test_csv_written_by_python_in_utf8_and_cp932(self):
        rows = [["顧客", "1", "顧客名, カナ", "KOKYAKU", "Text", "40"],
                ["", "0", "改行\r\nあり", "BIKO", "Memo", "100"]]
        for encoding, head in [("utf-8-sig", True), ("utf-8", False), ("cp932", True)]:
            with self.subTest(encoding=encoding, head=head):
                buffer = io.StringIO(newline="")
                writer = csv.writer(buffer, lineterminator="\r\n")
                writer.writerows(([HEADS] if head else []) + rows)
                src = self.write("in.csv", buffer.getvalue().encode(encoding))
                out = self.path("out.qxf")
                if os.path.exists(out):
                    os.remove(out)
                r = self.run_tool("import", src, out)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(read_layout(out), ([""] * 7, rows))

    def test_round_trip_of_the_largest_layout(self):
        odd = ["a,b", "\"q\"", "x\r\ny", "=1+1", "-", "'a", " p ", "@", "\tt", "全角"]
        types = ["Boolen", "Date", "Double", "Integer", "Long", "Single", "Memo", "Text", "Variant"]
        fields = [["グループ%d" % (r // 4), "1" if r % 7 == 0 else "0",
                   "項目名称%d%s" % (r, odd[r % len(odd)]), "F%03d" % r, types[r % 9],
                   str(r * 199 % 100000)] for r in range(500)]
        header = ["最大", "MAX01", "32767", "山田", "2026/12/01", "2026/12/18", "3"]
        src = self.write_layout(layout(header, fields))
        # The first export and import give a layout saved by the tool itself (the cells as the
        # original's); the second must give it again byte for byte.
        saved = self.path("saved.qxf")
        shutil.copy(src, saved)
        csv_path = self.path("largest.csv")
        self.assertEqual(self.run_tool("export", saved, csv_path).returncode, 0)
        self.assertEqual(self.run_tool("import", csv_path, saved).returncode, 0)
        with open(saved, "rb") as f:
            first = f.read()
        self.assertEqual(read_layout(saved), (header, fields))
        self.assertEqual(self.run_tool("export", saved, csv_path).returncode, 0)
        self.assertEqual(self.run_tool("import", csv_path, saved).returncode, 0)
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), first)

    def test_generate_from_a_copybook_and_from_csv(self):
        out = self.path("out.xls")
        r = self.run_tool("generate", os.path.join(COPYBOOKS, "fixed-form.cpy"), out)
        self.assertEqual(r.returncode, 0, r.stderr)
        sheet = xlrd.open_workbook(out).sheet_by_index(0)
        self.assertEqual(sheet.cell_value(2, 32), 156)  # レコードサイズ
        texts = {sheet.cell_value(r, c) for r in range(sheet.nrows) for c in range(sheet.ncols)}
        self.assertTrue({"受注番号", "顧客名", "JUCHU-REC"} <= texts)

        src = self.write("in.csv", "受注,1,受注番号,JNO,Text,10\n")
        r = self.run_tool("generate", src, out)
        self.assertEqual(r.returncode, 0, r.stderr)
        texts = {v for row in xlrd.open_workbook(out).sheet_by_index(0).get_rows()
                 for v in (c.value for c in row)}
        self.assertIn("受注番号", texts)

        r = self.run_tool("generate", self.write("bad.cpy", "garbage\n"), self.path("no.xls"))
        self.assertEqual(r.returncode, 1)
        self.assertIn("bad.cpy: 1 行目: 7 桁目の「e」は標識として読めません。", r.stderr)
        self.assertFalse(os.path.exists(self.path("no.xls")))


if __name__ == "__main__":
    unittest.main()
