#!/usr/bin/python3
"""qxlayout import of what it must refuse (CSV of another separator or head row, copybooks mixing
encodings or cobc refuses, records and cells too large) with the layout file left byte for byte;
what it must read (lone CR line ends, the 形式 column); and random texts with control
characters exported, read by Python's csv module, and imported back the same."""
import csv
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

QXLAYOUT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/qxlayout"
HEADS = ["グループ", "KEY", "フィールド名", "フィールドID", "タイプ", "サイズ"]


def layout(fields=()):
    """A layout file's JSON with field row r in row 100 + r."""
    cells = [[100 + r, c + 1, v] for r, row in enumerate(fields, start=1)
             for c, v in enumerate(row) if v]
    return {"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600, "cells": cells}


def field_rows(path):
    """The field rows of a layout file, up to the last one with text."""
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    rows = {}
    for r, c, v in doc["cells"]:
        if 101 <= r <= 600 and c <= 6:
            rows.setdefault(r - 100, [""] * 6)[c - 1] = v
    return [rows.get(r, [""] * 6) for r in range(1, max(rows, default=0) + 1)]


class ImportRefusalTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode("utf-8"))
        return path

    def run_tool(self, *args):
        # In the test's folder, so that messages name the files as given.
        return subprocess.run([os.path.abspath(QXLAYOUT), *args], capture_output=True,
                              text=True, timeout=120, cwd=self.dir)

    def test_refused_inputs_leave_the_layout_as_it_was(self):
        before = json.dumps(layout([["受注", "1", "受注番号", "JNO", "Text", "10"]]),
                            ensure_ascii=False).encode("utf-8")
        out = self.write("out.qxf", before)
        tab_rows = "\t".join(HEADS) + "\n受注\t1\t受注番号\tJNO\tText\t10\n"
        cases = [
            ("tab.csv", tab_rows,
             "tab.csv: CSV を取り込めません。1 行目: 列がタブで区切られています（グループ, KEY, "
             "フィールド名, フィールドID, タイプ, サイズ）。CSV の列はカンマ (,) で区切ります。\n"),
            ("semicolon.csv", ";".join(HEADS) + "\n受注;1;受注番号;JNO;Text;10\n",
             "semicolon.csv: CSV を取り込めません。1 行目: 列がセミコロン (;) で区切られています"
             "（グループ, KEY, フィールド名, フィールドID, タイプ, サイズ）。CSV の列はカンマ (,) "
             "で区切ります。\n"),
            ("head.csv", "Group,Key,Name,ID,Type,Size\n,0,a,A,Text,1\n", None),
            ("renamed.csv", "グループ,KEY,名前,ID,タイプ,サイズ\n,0,a,A,Text,1\n",
             "renamed.csv: CSV を取り込めません。1 行目: 見出し行「グループ, KEY, 名前, ID, "
             "タイプ, サイズ」は、グループ, KEY, フィールド名, フィールドID, タイプ, サイズ の 6 "
             "列（7 列目に 形式 も書けます）ではありません。\n"),
            ("long.csv", ",0," + "x" * 15_000_000 + ",ID,Text,1\n",
             "long.csv: CSV を取り込めません。\n1 行目 3 列目（フィールド名）: 15000000 文字あり、"
             "セルに入る 32767 文字を超えています。\n"),
            ("mixed.cpy", "       01  R.\n           05  A PIC X. *> 受注番号\n".encode("utf-8")
             + "           05  B PIC X. *> 顧客\n".encode("cp932"),
             "mixed.cpy: 3 行目: この行は Shift_JIS (CP932) で、ほかの行の UTF-8 と文字コードが"
             "違います。一つの文字コードで保存してください。\n"),
            ("wide.cpy", "       01  R.\n           05  A PIC X(30000).\n"
             "           05  B OCCURS 2 PIC X(2000).\n",
             "wide.cpy: 3 行目: 「B(2)」でレコード長が 32767 バイトを超えます（このレコードは "
             "34000 バイト）。\n"),
            ("sign.cpy", "       01  R.\n           05  A PIC S9(5) COMP-3 SIGN LEADING SEPARATE.\n",
             "sign.cpy: 2 行目: USAGE COMP-3 の「A」に SIGN は書けません（SIGN は USAGE DISPLAY "
             "の項目に書きます）。\n"),
            ("count.cpy", "       01  R.\n           05  A PIC X(" + "9" * 30 + ").\n",
             "count.cpy: 2 行目: PICTURE「X(" + "9" * 30 + ")」は読めません（繰り返しの回数 "
             + "9" * 30 + " が大きすぎます）。\n"),
        ]
        for name, data, message in cases:
            with self.subTest(name=name):
                self.write(name, data)
                r = self.run_tool("import", name, out)
                self.assertEqual(r.returncode, 1, r.stderr)
                if message:
                    self.assertEqual(r.stderr, message)
                else:  # a head row in English: the heads are named
                    self.assertIn("見出し行「Group, Key, Name, ID, Type, Size」", r.stderr)
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), before)

    def test_lone_cr_line_ends_and_the_format_column(self):
        copybook = self.write("cr.cpy", "       01  R.\r      * note\r           05  A PIC X(3)."
                              " *> 名前\r           05  B PIC 9(4).\r")
        r = self.run_tool("import", copybook, os.path.join(self.dir, "cr.qxf"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(field_rows(os.path.join(self.dir, "cr.qxf")),
                         [["", "0", "名前", "A", "Text", "3"], ["", "0", "B", "B", "Integer", "4"]])

        with_format = self.write("format.csv", ",".join(HEADS + ["形式"]) + "\r\n"
                                 ",0,a,A,Text,1,X(1)\r\n,0,b,B,Long,4,\r\n")
        r = self.run_tool("import", with_format, os.path.join(self.dir, "format.qxf"))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        self.assertEqual(field_rows(os.path.join(self.dir, "format.qxf")),
                         [["", "0", "a", "A", "Text", "1"], ["", "0", "b", "B", "Long", "4"]])
        with open(os.path.join(self.dir, "format.qxf"), encoding="utf-8") as f:
            forms = [(r, v) for r, c, v in json.load(f)["cells"] if c == 7 and r > 100]
        self.assertEqual(forms, [(101, "X(1)")])  # 形式, field row 1

    def test_export_and_import_of_control_characters_and_random_texts(self):
        # Texts that CSV and spreadsheets treat specially; a layout file's JSON carries them all.
        pieces = [",", "\"", "\r\n", "\n", "\r", "'", "=", "+", "-", "@", "\t", " ", ";", "\x01",
                  "\x1f", "\x7f", "\x00", "\u3000", "受注", "ｶﾅ", "😀", "a", "Z9", "\u200b"]
        rng = random.Random(22)
        for round_number in range(30):
            fields = []
            for _ in range(rng.randint(1, 20)):
                def text():
                    return "".join(rng.choice(pieces) for _ in range(rng.randint(0, 5)))
                fields.append([text(), rng.choice(["", "0", "1"]), text(), text(),
                               rng.choice(["", "Text", "Long", "Boolen"]),
                               rng.choice(["", str(rng.randint(0, 99999))])])
            while fields and not any(fields[-1]):
                fields.pop()
            with self.subTest(round=round_number):
                src = self.write("in.qxf", json.dumps(layout(fields)))
                out_csv = os.path.join(self.dir, "out.csv")
                r = self.run_tool("export", src, out_csv)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(out_csv, encoding="utf-8-sig", newline="") as f:
                    read = list(csv.reader(f))
                guarded = [["'" + v if v[:1] in ("=", "+", "-", "@", "\t", "\r", "'") else v
                            for v in row] for row in fields]
                self.assertEqual(read, [HEADS] + guarded)
                back = os.path.join(self.dir, "back.qxf")
                if os.path.exists(back):
                    os.remove(back)
                r = self.run_tool("import", out_csv, back)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(field_rows(back), fields)


if __name__ == "__main__":
    unittest.main()
