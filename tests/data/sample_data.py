#!/usr/bin/env python3
"""A data file for examples/sample.qxf (受注ファイル, Shift_JIS, 500-byte records): orders with
plausible values, the fourth record with a date that is no date, so that a fault shows.

Usage: sample_data.py LAYOUT.qxf OUT.dat [RECORDS]"""

import json
import sys

NAMES = ["山田商店", "株式会社　青葉", "佐藤物産", "ミドリ電機", "北星工業"]
GOODS = ["ボールペン（黒）", "Ａ４コピー用紙", "クリアファイル", "ホチキス針", "付箋７５ｍｍ"]


def fields(layout):
    with open(layout, encoding="utf-8") as f:
        cells = json.load(f)["cells"]
    rows = {}
    for r, c, text in cells:
        if r > 100:
            rows.setdefault(r, {})[c] = text
    out = []
    for r in sorted(rows):
        size = rows[r].get(6, "")
        if not size.isdigit() or int(size) == 0:
            break
        out.append((rows[r].get(4, ""), rows[r].get(5, ""), int(size)))
    return out


def value(field_id, kind, size, n):
    if kind == "Date":
        text = {8: "202612%02d" % (n % 28 + 1), 14: "202612%02d093000" % (n % 28 + 1)}.get(size, "")
    elif kind in ("Integer", "Long"):
        text = str({"SURYO": n % 9 + 1, "TANKA": 120 * (n % 7 + 1)}.get(field_id, n * 37 % 1000))
        text = text.rjust(size, "0")
    elif kind == "Boolen":
        text = "0"
    elif field_id == "TOKU_NAME":
        text = NAMES[n % len(NAMES)]
    elif field_id == "SHOHIN_NAME":
        text = GOODS[n % len(GOODS)]
    elif field_id == "JUCHU_NO":
        text = "J%09d" % (n + 1)
    else:
        text = ("%d" % (n + 1)).rjust(min(size, 4), "0") if size <= 13 else ""
    data = text.encode("cp932")[:size]
    return data + b" " * (size - len(data))


def main():
    layout, out = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    rows = fields(layout)
    with open(out, "wb") as f:
        for n in range(count):
            record = b"".join(value(i, k, s, n) for i, k, s in rows)
            if n == 3:
                record = record.replace(b"20261204", b"20261304", 1)
            f.write(record.ljust(500, b" "))


if __name__ == "__main__":
    main()
