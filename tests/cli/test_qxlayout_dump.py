#!/usr/bin/python3
"""qxlayout dump and --check: records written by a GnuCOBOL program read back value for value in
CSV and JSON Lines (read by Python's csv and json), hand-made fixtures of every fault kind with
their record and byte, the exit codes, --records, --encoding, a pipe that closes early, and an
output that is saved whole or not at all."""
import csv
import io
import json
import os
import resource
import signal
import struct
import subprocess
import sys
import unittest
from folder_case import FolderCase  # noqa: E402

QXLAYOUT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/qxlayout"

# The COBOL items (data name, PICTURE and USAGE, which is also our 形式) and the values a program
# MOVEs to them, a record a row; character data is quoted.
ITEMS = [("F-X", "X(6)"), ("F-Z", "S9(5)V99"), ("F-ZL", "S9(3) SIGN LEADING"),
         ("F-ZTS", "S9(4) SIGN TRAILING SEPARATE"), ("F-ZLS", "S9(3) SIGN LEADING SEPARATE"),
         ("F-U", "9(5)"), ("F-P", "S9(7)V99 COMP-3"), ("F-PU", "9(5) COMP-3"),
         ("F-B", "S9(4) COMP"), ("F-BU", "9(9) COMP"), ("F-BL", "S9(18) COMP"),
         ("F-B5", "S9(4) COMP-5"), ("F-B59", "S9(9)V99 COMP-5"), ("F-C1", "COMP-1"),
         ("F-C2", "COMP-2")]
SIZES = [6, 7, 3, 5, 4, 5, 5, 3, 2, 4, 8, 2, 8, 4, 8]
RECORDS = [
    ['"HELLO"', "-123.45", "-12", "-7", "123", "42", "-1234567.89", "12345", "-2", "123456789",
     "-123456789012345678", "258", "-7000000.25", "1.5", "-0.25"],
    ['"ABC"', "99999.99", "999", "9999", "-999", "0", "0", "99999", "9999", "999999999",
     "999999999999999999", "-9999", "999999999.99", "-1024", "3.14159265358979"],
    ['"Z 9 Z"', "-0.01", "-1", "0", "-1", "1", "-0.01", "1", "-1", "1", "-1", "-1", "-0.01",
     "0.1", "0.0000000001"],
]


def layout(fields, settings=(), header=()):
    """A layout file's JSON: header values in row 1, the data settings in row 2, field row r
    (フィールドID, タイプ, サイズ, 形式) in row 100 + r."""
    cells = [[1, c + 1, v] for c, v in enumerate(header) if v]
    cells += [[2, c + 1, v] for c, v in enumerate(settings) if v]
    for r, (fid, ftype, size, form) in enumerate(fields, start=1):
        cells += [[100 + r, 3, fid], [100 + r, 4, fid], [100 + r, 5, ftype],
                  [100 + r, 6, str(size)]]
        if form:
            cells.append([100 + r, 7, form])
    return {"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600, "cells": cells}


def writer_program():
    lines = ["       IDENTIFICATION DIVISION.", "       PROGRAM-ID. WRITER.",
             "       ENVIRONMENT DIVISION.", "       INPUT-OUTPUT SECTION.",
             "       FILE-CONTROL.", '           SELECT OUT-FILE ASSIGN TO "records.dat"',
             "               ORGANIZATION IS SEQUENTIAL.", "       DATA DIVISION.",
             "       FILE SECTION.", "       FD  OUT-FILE.", "       01  REC."]
    for name, form in ITEMS:
        lines.append("           05  %s %s%s." % (name, "" if form.startswith("COMP-") else "PIC ",
                                                  form))
    lines += ["       PROCEDURE DIVISION.", "           OPEN OUTPUT OUT-FILE"]
    for values in RECORDS:
        lines += ["           MOVE %s TO %s" % (v, name) for v, (name, _) in zip(values, ITEMS)]
        lines.append("           WRITE REC")
    lines += ["           CLOSE OUT-FILE", "           GOBACK."]
    return "\n".join(lines) + "\n"


def cobol_records(folder, options):
    with open(os.path.join(folder, "writer.cob"), "w") as f:
        f.write(writer_program())
    subprocess.run(["cobc", "-x", "-std=ibm", *options, "-o", "writer", "writer.cob"],
                   cwd=folder, check=True, timeout=120)
    subprocess.run(["./writer"], cwd=folder, check=True, timeout=60)
    with open(os.path.join(folder, "records.dat"), "rb") as f:
        return f.read()


def expected(value, index):
    return value[1:-1].ljust(6) if index == 0 else value


class DumpTest(FolderCase):
    """A folder of its own for each test, and the tool run on files in it."""

    def dump(self, *args, **kw):
        return subprocess.run([QXLAYOUT, "dump", *args], capture_output=True, timeout=60, **kw)


class OracleTest(DumpTest):
    def oracle_layout(self, settings=()):
        fields = [(name, "Text", size, form) for (name, form), size in zip(ITEMS, SIZES)]
        return self.write("oracle.qxf", layout(fields, settings))

    def compare(self, qxf, data):
        """Every value of every record, from CSV and from JSON Lines, is what COBOL wrote."""
        r = self.dump(qxf, data, "--format", "csv")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        self.assertTrue(r.stdout.startswith(b"\xef\xbb\xbf"))
        self.assertIn(b"\r\n", r.stdout)
        rows = list(csv.reader(io.StringIO(r.stdout.decode("utf-8-sig"), newline="")))
        self.assertEqual(rows[0], [name for name, _ in ITEMS] + ["_faults"])
        r = self.dump(qxf, data, "--format", "jsonl")
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        objects = [json.loads(line) for line in r.stdout.decode().splitlines()]
        self.assertEqual(len(rows) - 1, len(RECORDS))
        self.assertEqual([o["record"] for o in objects], [1, 2, 3])
        for n, values in enumerate(RECORDS):
            self.assertEqual(rows[n + 1][-1], "")
            self.assertEqual(objects[n]["_faults"], [])
            for i, (name, form) in enumerate(ITEMS):
                for got in (rows[n + 1][i], objects[n][name]):
                    with self.subTest(record=n + 1, field=name):
                        if form.startswith("COMP-"):
                            self.assertAlmostEqual(float(got), float(values[i]),
                                                   delta=abs(float(values[i])) * 1e-6)
                        else:
                            self.assertEqual(got, expected(values[i], i))

    def test_gnucobol_records_read_back_in_csv_and_json_lines(self):
        data = self.write("records.dat", cobol_records(self.dir, []))
        self.compare(self.oracle_layout(), data)

    def test_host_records_with_ibm_signs_and_ebcdic_characters(self):
        raw = bytearray(cobol_records(self.dir, ["-fsign=EBCDIC"]))
        length = sum(SIZES)
        for at in range(0, len(raw), length):
            offset = at
            for (name, form), size in zip(ITEMS, SIZES):
                if "COMP" not in form:  # characters and zoned digits into IBM-037
                    raw[offset:offset + size] = raw[offset:offset + size].decode("ascii") \
                        .encode("cp037")
                offset += size
        data = self.write("host.dat", bytes(raw))
        # COMP-5 and the floats as GnuCOBOL wrote them on this machine.
        self.compare(self.oracle_layout(["IBM-037", "", "LITTLE", "IEEE"]), data)
        # The code page from the command line: the layout says Shift_JIS, the data is IBM-037.
        plain = self.oracle_layout(["", "", "LITTLE", "IEEE", "EBCDIC"])
        r = self.dump(plain, data, "--encoding", "IBM-037", "--format", "jsonl", "--records", "1")
        self.assertEqual(json.loads(r.stdout)["F-X"], "HELLO ")
        self.assertIn(b"IBM-037", r.stderr)


# A layout of one field a kind and a record each with one fault: (形式, bytes, code page,
# the --check line).
FAULTS = [
    ("S9(3) COMP-3", b"\x1a\x3c", "", "レコード 1 F（バイト 1–2）: パック十進の数字ではない 0xA（バイト 1）"),
    ("S9(3)", b"12*", "", "レコード 1 F（バイト 1–3）: 符号付きの数字ではないバイト 0x2A（バイト 3）"),
    ("X(5)", b"\x0e\x45\x41\x45\x41", "IBM-930",
     "レコード 1 F（バイト 1–5）: シフトアウト 0x0E の後にシフトイン 0x0F がありません（バイト 1）"),
    ("X(5)", b"\x0e\x45\x41\x45\x0f", "IBM-930",
     "レコード 1 F（バイト 1–5）: シフトアウトとシフトインの間のバイト数が奇数です（バイト 4）"),
    ("X(2)", b"\xffA", "UTF-8", "レコード 1 F（バイト 1–2）: 変換できないバイト 0xFF（バイト 1）"),
]


class FaultTest(DumpTest):
    def test_each_fault_kind_names_its_record_and_byte(self):
        for form, bad, page, line in FAULTS:
            with self.subTest(form=form, bytes=bad):
                size = len(bad)
                good = {"IBM-930": b"\xc1" * size}.get(page, b"1" * size if "9" in form else
                                                       b"A" * size)
                if "COMP-3" in form:
                    good = b"\x12\x3c"
                qxf = self.write("f.qxf", layout([("F", "Text", size, form)], [page]))
                data = self.write("f.dat", good + bad + good)
                r = self.dump(qxf, data, "--check")
                self.assertEqual(r.returncode, 1, r.stderr.decode())
                lines = r.stdout.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertEqual(lines[0], line.replace("レコード 1", "レコード 2"))
                objects = [json.loads(x) for x in
                           self.dump(qxf, data, "--format", "jsonl").stdout.splitlines()]
                self.assertEqual([len(o["_faults"]) for o in objects], [0, 1, 0])
                self.assertIsNone(objects[1]["F"])
                self.assertEqual(objects[1]["_faults"][0]["field"], "F")

    def test_a_truncated_file_shows_its_last_record_as_partial(self):
        qxf = self.write("t.qxf", layout([("A", "Text", 4, "X(4)"), ("B", "Text", 3, "9(3)")]))
        data = self.write("t.dat", b"ABCD123" * 2 + b"WXY")
        r = self.dump(qxf, data, "--check")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.decode().splitlines(), [
            "レコード 3（バイト 1–3）: ファイルの終わりの 3 バイトはレコード（7 バイト）の途中で"
            "終わっています",
            "レコード 3 A（バイト 1–4）: レコードの終わりで項目が切れています"])
        self.assertEqual(r.stderr.decode(), "%s: 3 レコード × 7 バイト（フィールドの合計） / 不正 2 件"
                         " / 終わりの 3 バイトは半端 / Shift_JIS\n" % data)
        rows = list(csv.reader(io.StringIO(self.dump(qxf, data).stdout.decode("utf-8-sig"),
                                           newline="")))
        self.assertEqual(rows[1], ["ABCD", "123", ""])
        self.assertEqual(rows[3][:2], ["", ""])
        self.assertIn("途中で終わっています", rows[3][2])

    def test_with_a_delimiter_a_line_of_another_length_is_a_fault(self):
        qxf = self.write("d.qxf", layout([("A", "Text", 3, "")], ["", "CRLF"]))
        data = self.write("d.dat", b"abc\r\nabcd\r\nxyz\r\n")
        r = self.dump(qxf, data, "--check")
        self.assertEqual(r.stdout.decode().splitlines(), [
            "レコード 2（バイト 1–4）: レコードの長さは 4 バイトです（レコードは 3 バイト）"])
        r = self.dump(qxf, data, "--format", "tsv")
        self.assertEqual(r.stdout.decode("utf-8-sig").split("\r\n")[1::2], ["abc\t", "xyz\t"])


class CommandTest(DumpTest):
    def small(self):
        qxf = self.write("s.qxf", layout([("N", "Long", 3, ""), ("T", "Text", 3, "")]))
        return qxf, self.write("s.dat", b"".join(b"%03d=%02d" % (i, i % 10) for i in range(1, 11)))

    def test_exit_codes_of_check(self):
        qxf, data = self.small()
        bad = self.write("bad.dat", b"12xabc")
        cases = [((qxf, data, "--check"), 0), ((qxf, bad, "--check"), 1),
                 ((qxf, self.path("none.dat"), "--check"), 2), ((qxf, "--check"), 2),
                 ((self.path("none.qxf"), data, "--check"), 2), ((qxf, self.dir), 2),
                 ((qxf, data, "-o", self.path("no/such/folder.csv")), 2),
                 ((qxf, data, "--check", "--encoding", "EBCDIC-XX"), 2),
                 ((qxf, data, "--check", "--format", "csv"), 2),
                 ((qxf, data, "--records", "5-2"), 2), ((qxf, data, "--frobnicate"), 2),
                 ((self.write("e.qxf", layout([])), data), 2)]
        for args, status in cases:
            with self.subTest(args=args):
                r = self.dump(*args)
                self.assertEqual(r.returncode, status, r.stderr.decode())
                if status == 2:
                    self.assertTrue(r.stderr.strip(), args)

    def test_a_data_file_that_cannot_be_read_is_named_with_the_reason(self):
        qxf, _ = self.small()
        self.write("notes", b"x")
        os.mkdir(self.path("folder.dat"))
        cases = [("missing.dat", "ファイルがありません。"),
                 ("notes/inside.dat", "ファイルがありません。"),
                 ("folder.dat", "通常のファイルではありません（フォルダ、デバイス、パイプなど）。")]
        if os.geteuid() != 0:  # root reads every file
            os.chmod(self.write("unread.dat", b"001=01"), 0)
            cases.append(("unread.dat", "読む権限がありません。"))
        for name, reason in cases:
            with self.subTest(name=name):
                r = self.dump(qxf, self.path(name), "--check")
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stderr.decode(), "%s: データファイルを読めません。%s\n"
                                 % (self.path(name), reason))

    def test_records_and_the_csv_guard_of_texts(self):
        qxf, data = self.small()
        for option, numbers in [("3-5", [3, 4, 5]), ("9-", [9, 10]), ("-2", [1, 2]), ("7", [7]),
                                ("11-20", [])]:
            with self.subTest(records=option):
                rows = list(csv.reader(io.StringIO(
                    self.dump(qxf, data, "--records", option).stdout.decode("utf-8-sig"),
                    newline="")))
                self.assertEqual([int(r[0]) for r in rows[1:]], numbers)
        # A text that a spreadsheet would run as a formula is kept from it; a number is not.
        self.assertEqual(rows[0], ["N", "T", "_faults"])
        r = self.dump(qxf, data, "--records", "1").stdout.decode("utf-8-sig")
        self.assertEqual(r.split("\r\n")[1], "001,'=01,")

    def test_several_threads_write_what_one_writes(self):
        qxf = self.write("j.qxf", layout([("T", "Text", 6, ""), ("N", "Long", 4, "9(4)")]))
        records = bytearray(b"".join(b"r%05d%04d" % (i % 100000, i % 10000)
                                     for i in range(400000)))
        for n in (5, 123456, 250001, 399999):  # a fault here and there, a partial record at the end
            records[n * 10 + 7] = ord("x")
        data = self.write("j.dat", bytes(records) + b"tail")
        for args in (("--format", "csv"), ("--format", "jsonl"), ("--check",),
                     ("--records", "150000-350000", "--format", "tsv")):
            with self.subTest(args=args):
                one, four = (self.dump(qxf, data, *args, "--jobs", jobs) for jobs in ("1", "4"))
                self.assertEqual(one.returncode, four.returncode)
                self.assertEqual(one.stdout, four.stdout)
                self.assertEqual(one.stderr, four.stderr)
        self.assertEqual(len(one.stdout.splitlines()), 1 + 200001)
        self.assertEqual(one.stdout.count("バイト 0x78".encode()), 1)  # record 250002

    def test_a_pipe_closed_early_ends_the_run_quietly(self):
        qxf = self.write("p.qxf", layout([("A", "Text", 10, "")]))
        data = self.write("p.dat", b"0123456789" * 300000)
        r = subprocess.run("'%s' dump '%s' '%s' | head -1" % (QXLAYOUT, qxf, data), shell=True,
                           capture_output=True, timeout=60, executable="/bin/bash")
        self.assertEqual(r.stdout.decode("utf-8-sig"), "A,_faults\n".replace("\n", "\r\n"))
        self.assertEqual(r.stderr, b"")
        r = subprocess.run("'%s' dump '%s' '%s'| head -1; exit ${PIPESTATUS[0]}" %
                           (QXLAYOUT, qxf, data), shell=True, capture_output=True, timeout=60,
                           executable="/bin/bash")
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_output_is_saved_whole_or_not_at_all(self):
        qxf, data = self.small()
        out = self.path("out.csv")
        r = self.dump(qxf, data, "-o", out, "--format", "jsonl")
        self.assertEqual(r.returncode, 0)
        with open(out, "rb") as f:
            before = f.read()
        self.assertEqual(len(before.splitlines()), 10)

        def small_files():  # a write over 100 bytes fails (EFBIG) instead of killing us
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (100, 100))
        r = self.dump(qxf, data, "-o", out, "--format", "text", preexec_fn=small_files)
        self.assertEqual(r.returncode, 2)
        self.assertIn(out, r.stderr.decode())
        with open(out, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(sorted(os.listdir(self.dir)), ["out.csv", "s.dat", "s.qxf"])
        for same in (qxf, data):
            r = self.dump(qxf, data, "-o", same)
            self.assertEqual(r.returncode, 2)
        with open(data, "rb") as f:
            self.assertEqual(len(f.read()), 60)


class LayoutTest(DumpTest):
    """How the layout's rows, 形式 texts, header and settings become the fields read."""

    def jsonl(self, qxf, data, *args):
        r = self.dump(qxf, data, "--format", "jsonl", *args)
        self.assertEqual(r.returncode, 0, r.stderr.decode())
        return [json.loads(x) for x in r.stdout.splitlines()], r.stderr.decode()

    def test_a_larger_record_size_is_the_record_length(self):
        fields = [("A", "Text", 3, ""), ("B", "Long", 2, "")]
        data = self.write("r.dat", b"abc12.....xyz34.....")
        for size, numbers, said in [("10", 2, "10 バイト（レコードサイズ）"),
                                    ("4", 4, "5 バイト（フィールドの合計）"),
                                    ("abc", 4, "5 バイト（フィールドの合計）")]:
            with self.subTest(record_size=size):
                qxf = self.write("r.qxf", layout(fields, header=["", "", size]))
                objects, err = self.jsonl(qxf, data)
                self.assertEqual(len(objects), numbers)
                self.assertIn(said, err)
        self.assertEqual([(o["A"], o["B"]) for o in self.jsonl(
            self.write("r.qxf", layout(fields, header=["", "", "10"])), data)[0]],
            [("abc", "12"), ("xyz", "34")])

    def test_offsets_follow_the_sizes_and_a_wrong_form_is_warned_of(self):
        # B's 形式 holds 2 bytes but サイズ says 3: C still begins at byte 5, as the sheet draws it.
        fields = [("A", "Text", 1, "X"), ("B", "Long", 3, "S9(3) COMP-3"), ("C", "Text", 2, ""),
                  ("D", "Text", 2, "PIC Q(2)")]
        data = self.write("o.dat", b"a\x12\x3c!cdef")
        objects, err = self.jsonl(self.write("o.qxf", layout(fields)), data)
        self.assertEqual(objects[0]["B"], "123")
        self.assertEqual(objects[0]["C"], "cd")
        self.assertEqual(objects[0]["D"], "ef")  # not understood: read as characters
        self.assertIn("警告: 行 2: 形式 S9(3) COMP-3 は 2 バイト、サイズは 3 バイトです", err)
        self.assertIn("警告: 行 4: 形式「PIC Q(2)」は読めません", err)

    def test_the_settings_of_row_2(self):
        fields = [("N", "Long", 2, "S9(4) COMP-5"), ("T", "Text", 2, "")]
        data = self.write("b.dat", b"\x01\x02\xc1\xc2\n")
        for settings, value in [(["IBM-037", "none", "little"], ("513", "AB")),
                                (["ibm-037", "", "big"], ("258", "AB")),
                                (["CP932", "LF", "Big", "IEEE", "ascii"], ("258", "ﾁﾂ"))]:
            with self.subTest(settings=settings):
                objects, _ = self.jsonl(self.write("b.qxf", layout(fields, settings)), data)
                self.assertEqual((objects[0]["N"], objects[0]["T"]), value)
        for settings in (["EBCDIC-XX"], ["", "CR"], ["", "", "middle"]):
            with self.subTest(settings=settings):
                r = self.dump(self.write("b.qxf", layout(fields, settings)), data)
                self.assertEqual(r.returncode, 2)
                self.assertIn("データ形式の", r.stderr.decode())

    def test_a_copybook_and_a_csv_layout(self):
        cpy = self.write("c.cpy", b"       01  REC.\n           05  NAME PIC X(3).\n"
                                  b"           05  QTY  PIC 9(2).\n")
        csv_layout = self.write("c.csv", "グループ,KEY,フィールド名,フィールドID,タイプ,サイズ\r\n"
                                         ",,名前,NAME,Text,3\r\n,,数量,QTY,Long,2\r\n".encode())
        data = self.write("c.dat", b"abc12xyz07")
        # The copybook's PIC 9(2) is a zoned decimal, read as its value; the CSV layout's Long
        # is a number in digits, kept as written.
        for source, seven in ((cpy, "7"), (csv_layout, "07")):
            with self.subTest(layout=source):
                objects, _ = self.jsonl(source, data)
                self.assertEqual([(o["NAME"], o["QTY"]) for o in objects],
                                 [("abc", "12"), ("xyz", seven)])
        # A blank in a zoned decimal is a fault, where a number in digits may have one.
        blank = self.write("b.dat", b"xyz 7")
        self.assertIsNone(self.jsonl(cpy, blank)[0][0]["QTY"])
        self.assertEqual(self.jsonl(csv_layout, blank)[0][0]["QTY"], "7")


if __name__ == "__main__":
    unittest.main()
