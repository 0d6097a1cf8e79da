#!/usr/bin/python3
"""qxlayout and the files it is given: an output that is its own input (by name, symbolic link or
hard link) is refused before anything is written, files that cannot be read say why, file names
that are no UTF-8 open, usage errors and cells too long for the sheet are told in Japanese, and
running out of memory ends with a message instead of an abort."""
import os
import resource
import shutil
import subprocess
import sys
import unittest

import xlrd
from folder_case import FolderCase  # noqa: E402

QXLAYOUT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/qxlayout"
COPYBOOK = "       01  R.\n           05  KOKYAKU PIC X(8).\n           05  KINGAKU PIC 9(5).\n"
CSV = "\ufeffグループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n,0,顧客,KOKYAKU,Text,8\r\n"


def layout(header=(), fields=()):
    """A layout file's JSON: header values in row 1, field row r in row 100 + r."""
    cells = [[1, c + 1, v] for c, v in enumerate(header) if v]
    for r, row in enumerate(fields, start=1):
        cells += [[100 + r, c + 1, v] for c, v in enumerate(row) if v]
    return {"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600, "cells": cells}


def sanitized():
    """The sanitizer build reserves terabytes of address space: a memory limit stops it at once."""
    with open(QXLAYOUT, "rb") as f:
        return b"__asan_init" in f.read()


class InputsTest(FolderCase):
    def run_tool(self, *args, **kwargs):
        return subprocess.run([QXLAYOUT, *args], capture_output=True, timeout=120, **kwargs)

    def folder(self):
        return sorted(os.listdir(self.dir))

    def test_an_output_that_is_the_input_is_refused(self):
        qxf = self.write_layout(layout(["受注"], [["", "0", "顧客", "KOKYAKU", "Text", "8"]]),
                                "a.qxf")
        cpy = self.write("b.cpy", COPYBOOK)
        csv = self.write("o.csv", CSV)
        os.symlink("a.qxf", self.path("link.xls"))
        os.link(qxf, self.path("hard.xls"))
        os.symlink("b.cpy", self.path("link.cpy"))
        os.mkdir(self.path("sub"))
        cases = [  # arguments, the input and the output as the message names them
            (["generate", qxf, qxf], qxf, qxf),
            (["generate", cpy, cpy], cpy, cpy),
            (["generate", csv, csv], csv, csv),
            (["generate", "--format", "pdf", qxf, qxf], qxf, qxf),
            (["generate", "--format", "xlsx", qxf, self.path("sub/../a.qxf")], qxf,
             self.path("sub/../a.qxf")),
            (["generate", qxf, self.path("link.xls")], qxf, self.path("link.xls")),
            (["generate", qxf, self.path("hard.xls")], qxf, self.path("hard.xls")),
            (["generate", self.path("link.cpy"), cpy], self.path("link.cpy"), cpy),
            (["export", qxf, qxf], qxf, qxf),
            (["export", qxf, self.path("hard.xls")], qxf, self.path("hard.xls")),
            (["import", cpy, self.path("link.cpy")], cpy, self.path("link.cpy")),
        ]
        before = {}
        for name in ("a.qxf", "b.cpy", "o.csv"):
            with open(self.path(name), "rb") as f:
                before[name] = f.read()
        listing = self.folder()
        for args, source, output in cases:
            with self.subTest(args=args[:-2] + [os.path.basename(a) for a in args[-2:]]):
                r = self.run_tool(*args)
                self.assertEqual(r.returncode, 2, r.stderr.decode())
                self.assertIn("出力先「%s」は入力ファイル「%s」と同じファイルです。入力ファイルを"
                              "上書きしないよう、別の名前を指定してください。\n" % (output, source),
                              r.stderr.decode())
                for name, data in before.items():
                    with open(self.path(name), "rb") as f:
                        self.assertEqual(f.read(), data, name)
                self.assertEqual(self.folder(), listing)
        # Another file of the same content is another file.
        shutil.copy(qxf, self.path("copy.qxf"))
        self.assertEqual(self.run_tool("generate", qxf, self.path("copy.qxf")).returncode, 0)

    def test_a_file_that_cannot_be_read_is_named_once_with_the_reason(self):
        os.mkdir(self.path("folder.cpy"))
        os.mkfifo(self.path("pipe.csv"))
        self.write("notes", "x")
        cases = [
            ("missing.cpy", "ファイルがありません。"),
            ("notes/inside.cpy", "ファイルがありません。"),
            ("folder.cpy", "フォルダです。ファイルを指定してください。"),
            ("pipe.csv", "通常のファイルではありません（デバイス、パイプなど）。"),
        ]
        if os.geteuid() != 0:  # root reads every file
            os.chmod(self.write("unread.cpy", COPYBOOK), 0)
            cases.append(("unread.cpy", "読む権限がありません。"))
        for name, reason in cases:
            for command in ("import", "generate"):
                with self.subTest(name=name, command=command):
                    out = self.path("out.qxf" if command == "import" else "out.xls")
                    r = self.run_tool(command, self.path(name), out)
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr.decode(), "ファイル「%s」を開けません。%s\n"
                                     % (self.path(name), reason))
                    self.assertFalse(os.path.exists(out))

    def test_file_names_that_are_no_utf8_open(self):
        # 顧客 in CP932 bytes, as a Windows share or an old archive gives them.
        name = "顧客".encode("cp932")
        folder = os.path.join(self.dir.encode(), name)
        os.mkdir(folder)
        cpy = os.path.join(folder, name + b".cpy")
        with open(cpy, "w", encoding="utf-8") as f:
            f.write(COPYBOOK)
        xls, qxf, csv = (os.path.join(folder, name + ext) for ext in (b".xls", b".qxf", b".csv"))
        for args in ([b"generate", cpy, xls], [b"import", cpy, qxf], [b"export", qxf, csv],
                     [b"generate", csv, xls + b"x"], [b"generate", qxf, os.path.join(folder, name)]):
            with self.subTest(args=args[0]):
                r = self.run_tool(*args)
                self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertEqual(sorted(os.listdir(folder)),
                         sorted([name, name + b".cpy", name + b".csv", name + b".qxf",
                                 name + b".xls", name + b".xlsx"]))
        with open(xls, "rb") as f:
            sheet = xlrd.open_workbook(file_contents=f.read()).sheet_by_index(0)
        self.assertIn("KOKYAKU", [c.value for row in sheet.get_rows() for c in row])
        # A name that is not there is reported as missing, its bytes shown as U+FFFD.
        r = self.run_tool(b"import", os.path.join(folder, b"\x8a\x4f.cpy"), qxf)
        self.assertEqual(r.returncode, 1)
        self.assertIn("/\ufffdO.cpy」を開けません。ファイルがありません。",
                      r.stderr.decode())

    def test_usage_errors_are_told_in_japanese(self):
        qxf = self.write_layout(layout())
        cases = [
            ((), None),
            (("generate",), "qxlayout: generate には入力と出力のファイルを一つずつ指定します。"),
            (("generate", qxf, "a", "b"), "generate には入力と出力のファイルを一つずつ指定します。"),
            (("generate", "--format"), "--format か --record の指定が正しくありません"),
            (("frobnicate", "a", "b"), "qxlayout: コマンド「frobnicate」はありません。"),
            (("generate", "--format", "ods", qxf, self.path("o.xls")),
             "qxlayout: 出力形式「ods」はありません（xls、pdf、xlsx のどれかです）。"),
            (("import", qxf), "使い方: qxlayout import INPUT OUT.qxf [--record NAME]"),
            (("export", qxf), "使い方: qxlayout export LAYOUT.qxf OUT.csv"),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                r = self.run_tool(*args)
                self.assertEqual(r.returncode, 2)
                err = r.stderr.decode()
                if text:
                    self.assertIn(text, err)
                if "ods" not in args and args[:1] not in (("import",), ("export",)):
                    self.assertIn("使い方: qxlayout generate [--format FORMAT] LAYOUT.qxf OUTPUT\n",
                                  err)
                    self.assertIn("詳しくは qxlayout --help を見てください。", err)
                self.assertNotRegex(err, "Usage|unknown")
        self.assertFalse(os.path.exists(self.path("o.xls")))
        help_text = self.run_tool("--help").stdout.decode()
        self.assertTrue(help_text.startswith("使い方: qxlayout generate"), help_text)

    def test_a_text_too_long_for_a_cell_names_its_box_or_row(self):
        long = "長" * 40000
        cases = [
            (layout(["受注", "", "", long], [["", "0", "a", "", "Text", "4"]]), "「作成者」"),
            (layout(fields=[["", "0", "a", "", "Text", "4"], ["", "0", long, "", "Text", "4"]]),
             "2 行目の「フィールド名」"),
        ]
        out = self.path("out.xls")
        for doc, where in cases:
            for ext in ("xls", "xlsx"):
                with self.subTest(where=where, ext=ext):
                    r = self.run_tool("generate", self.write_layout(doc), out[:-3] + ext)
                    self.assertEqual(r.returncode, 1)
                    self.assertIn("%sの文字数（40000 文字）が、セルに入力できる文字数（32767 文字）を"
                                  "超えています。" % where, r.stderr.decode())
                    self.assertFalse(os.path.exists(out[:-3] + ext))
        # A long type is cut to its box and drawn.
        doc = layout(fields=[["", "0", "a", "", long, "4"]])
        self.assertEqual(self.run_tool("generate", self.write_layout(doc), out).returncode, 0)

    @unittest.skipIf(sanitized(), "the sanitizer build cannot run under a memory limit")
    def test_running_out_of_memory_ends_with_a_message(self):
        # A layout file of a million entries for one cell takes some hundred megabytes to parse.
        many = self.write("many.qxf", '{"format":"quixa-grid","version":1,"columns":500,"rows":600,'
                          '"cells":[' + ",".join(['[1,1,"a"]'] * 1000000) + "]}")
        small = self.write_layout(layout(["受注"], [["", "0", "a", "", "Text", "4"]]))
        limit = 160 * 1024 * 1024

        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

        r = self.run_tool("generate", small, self.path("small.xls"), preexec_fn=limited)
        self.assertEqual(r.returncode, 0, r.stderr.decode())  # the limit leaves room to work
        out = self.path("out.xls")
        for args in (["generate", many, out], ["export", many, self.path("out.csv")],
                     ["import", self.write("in.csv", CSV), many]):
            with self.subTest(command=args[0]):
                r = self.run_tool(*args, preexec_fn=limited)
                self.assertEqual(r.returncode, 1, r.stderr.decode())
                self.assertEqual(r.stderr.decode(),
                                 "qxlayout %s: メモリが足りません。\n" % " ".join(args))
                self.assertEqual(sorted(os.listdir(self.dir)),
                                 ["in.csv", "in.qxf", "many.qxf", "small.xls"])


if __name__ == "__main__":
    unittest.main()
