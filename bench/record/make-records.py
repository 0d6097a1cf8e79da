#!/usr/bin/python3
"""Writes the benchmark's layout (bench.qxf) and SIZE_MB of 100-byte records (bench.dat) into a
folder: twelve fields in IBM-930 with COMP-5 and COMP-2 as GnuCOBOL writes them on this machine
(little-endian, IEEE), so that the COBOL peer reads the same bytes."""
import json
import os
import random
import struct
import subprocess
import sys

folder, size_mb = sys.argv[1], int(sys.argv[2])
FIELDS = [  # id, type, size, 形式
    ("CODE", "Text", 10, "X(10)"),
    ("NAME-N", "Text", 10, "N(5)"),
    ("COUNT", "Long", 6, "9(6)"),
    ("PRICE", "Double", 9, "S9(7)V99"),
    ("AMOUNT", "Double", 6, "S9(9)V99 COMP-3"),
    ("QTY", "Long", 4, "S9(7) COMP-3"),
    ("RATE", "Double", 4, "S9(5)V99 COMP-3"),
    ("SEQ", "Long", 4, "S9(9) COMP"),
    ("SHOP", "Integer", 2, "S9(4) COMP-5"),
    ("WEIGHT", "Double", 8, "COMP-2"),
    ("DAY", "Date", 8, ""),
    ("NOTE", "Text", 29, "X(29)"),
]
cells = [[1, 1, "ベンチマーク"], [1, 2, "BENCH"], [1, 3, "100"],
         [2, 1, "IBM-930"], [2, 3, "LITTLE"], [2, 4, "IEEE"]]
for r, (fid, ftype, size, form) in enumerate(FIELDS, start=1):
    cells += [[100 + r, 3, fid], [100 + r, 4, fid], [100 + r, 5, ftype], [100 + r, 6, str(size)]]
    if form:
        cells.append([100 + r, 7, form])
with open(os.path.join(folder, "bench.qxf"), "w", encoding="utf-8") as f:
    json.dump({"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600, "cells": cells},
              f, ensure_ascii=False)


def ibm930(text):
    return subprocess.run(["uconv", "-f", "utf-8", "-t", "ibm-930"], input=text.encode(),
                          capture_output=True, check=True).stdout


def zoned(value, digits):  # EBCDIC zones: F digits, the sign in the last byte's zone
    text = "%0*d" % (digits, abs(value))
    out = bytearray(0xF0 | int(d) for d in text)
    out[-1] = (0xD0 if value < 0 else 0xC0) | (out[-1] & 15)
    return bytes(out)


def packed(value, digits):
    text = "%0*d" % (digits | 1, abs(value)) + ("d" if value < 0 else "c")
    return bytes.fromhex(text)


rng = random.Random(26)
notes = [ibm930(t) for t in ["受注ﾃｽﾄ ABC", "東京都千代田区", "ｶﾀｶﾅ ONLY", "明細 001"]]
names = [ibm930(t)[1:-1] for t in ["山田太郎　", "鈴木一郎　", "佐藤花子　"]]
records = []
for i in range(10000):
    day = "2026%02d%02d" % (rng.randint(1, 12), rng.randint(1, 28))
    rec = (("C%09d" % i).encode("cp037") + names[i % 3] + zoned(rng.randint(0, 999999), 6)[:-1]
           + bytes([0xF0 | rng.randint(0, 9)]) + zoned(rng.randint(-9999999, 9999999), 9)
           + packed(rng.randint(-10**11 + 1, 10**11 - 1), 11)
           + packed(rng.randint(-9999999, 9999999), 7) + packed(rng.randint(-9999999, 9999999), 7)
           + struct.pack(">i", rng.randint(-999999999, 999999999))
           + struct.pack("<h", rng.randint(-9999, 9999)) + struct.pack("<d", rng.random() * 1e6)
           + day.encode("cp037") + notes[i % 4].ljust(29, b"\x40"))
    assert len(rec) == 100, len(rec)
    records.append(rec)
block = b"".join(records)
with open(os.path.join(folder, "bench.dat"), "wb") as f:
    for _ in range(size_mb * 1000000 // len(block)):
        f.write(block)
