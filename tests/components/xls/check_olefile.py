"""Opens every fixture with python3-olefile under strict defect checking, then walks the records of
its Workbook stream: record sizes, substream bounds, the sheet offset, MERGEDCELLS, and the SST with
its CONTINUE records and EXTSST index.

Usage: check_olefile.py <fixture folder>
"""
import glob
import math
import os
import struct
import sys
import unittest

import olefile

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."

BOF, EOF, BOUNDSHEET, SST, EXTSST, CONTINUE = 0x0809, 0x000A, 0x0085, 0x00FC, 0x00FF, 0x003C
STRING, MERGEDCELLS = 0x0207, 0x00E5


def records(stream):
    """(position, id, body) of every record up to the end of the last substream."""
    out = []
    pos = 0
    depth = 0
    while pos + 4 <= len(stream):
        rid, length = struct.unpack_from("<HH", stream, pos)
        if rid == 0 and length == 0 and depth == 0:
            break  # padding after the last substream
        body = stream[pos + 4 : pos + 4 + length]
        out.append((pos, rid, body))
        if rid == BOF:
            depth += 1
        elif rid == EOF:
            depth -= 1
        pos += 4 + length
    return out, pos


def parse_sst(recs, start):
    """The strings of the SST at recs[start], checking where CONTINUE records cut them."""
    bodies = [recs[start]]
    i = start + 1
    while i < len(recs) and recs[i][1] == CONTINUE:
        bodies.append(recs[i])
        i += 1
    total, unique = struct.unpack_from("<II", bodies[0][2], 0)
    strings, starts = [], []
    r, pos = 0, 8

    def remaining():
        return len(bodies[r][2]) - pos

    for _ in range(unique):
        if remaining() == 0:
            r, pos = r + 1, 0
        body = bodies[r][2]
        cch, flags = struct.unpack_from("<HB", body, pos)
        unit = 2 if flags & 1 else 1
        need = 3 + (unit if cch else 0)
        if remaining() < need:
            raise AssertionError("string header cut from its first character at SST record %d" % r)
        if flags & ~1:
            raise AssertionError("rich or extended string flags 0x%02x" % flags)
        starts.append((bodies[r][0] + 4 + pos, 4 + pos))
        pos += 3
        text, left = "", cch
        while left:
            if remaining() == 0:
                r, pos = r + 1, 0
                body = bodies[r][2]
                flag = body[0]
                if flag not in (0, 1):
                    raise AssertionError("CONTINUE inside a string without its flag byte")
                unit = 2 if flag else 1
                pos = 1
            n = min(left, remaining() // unit)
            if n == 0:
                raise AssertionError("a 16-bit character cut by a CONTINUE record")
            raw = body[pos : pos + n * unit]
            text += raw.decode("utf-16-le") if unit == 2 else raw.decode("latin-1")
            pos += n * unit
            left -= n
        strings.append(text)
    if r != len(bodies) - 1 or remaining() != 0:
        raise AssertionError("SST records hold bytes after the last string")
    return total, strings, starts, i


class ContainerAndRecords(unittest.TestCase):
    def fixtures(self):
        files = sorted(glob.glob(os.path.join(FOLDER, "*.xls")))
        self.assertTrue(files, "no fixtures in " + FOLDER)
        return files

    def test_every_fixture(self):
        for path in self.fixtures():
            with self.subTest(fixture=os.path.basename(path)):
                self.check(path)

    def check(self, path):
        ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
        try:
            self.assertEqual(ole.listdir(), [["Workbook"]])
            stream = ole.openstream("Workbook").read()
        finally:
            ole.close()
        self.assertGreaterEqual(len(stream), 4096, "stream in the mini-stream")

        recs, end = records(stream)
        self.assertTrue(all(b == 0 for b in stream[end:]), "bytes after the last substream")
        self.assertEqual(recs[0][1], BOF)
        self.assertEqual(struct.unpack_from("<HH", recs[0][2])[0:2], (0x0600, 0x0005))
        for pos, rid, body in recs:
            self.assertLessEqual(len(body), 8224, "record 0x%04x at %d" % (rid, pos))

        by_position = {pos: (rid, body) for pos, rid, body in recs}
        sheets = [r for r in recs if r[1] == BOUNDSHEET]
        self.assertEqual(len(sheets), 1)
        offset = struct.unpack_from("<I", sheets[0][2])[0]
        self.assertIn(offset, by_position, "BOUNDSHEET offset is no record start")
        rid, body = by_position[offset]
        self.assertEqual(rid, BOF)
        self.assertEqual(struct.unpack_from("<HH", body), (0x0600, 0x0010))
        self.assertEqual(recs[-1][1], EOF)
        globals_end = next(i for i, r in enumerate(recs) if r[1] == EOF)
        self.assertEqual(recs[globals_end + 1][0], offset, "the sheet follows the globals")

        for i, (pos, rid, body) in enumerate(recs):
            if rid == CONTINUE:
                self.assertIn(recs[i - 1][1], (SST, STRING, CONTINUE), "stray CONTINUE at %d" % pos)
            if rid == MERGEDCELLS:
                count = struct.unpack_from("<H", body)[0]
                self.assertLessEqual(count, 1026, "MERGEDCELLS at %d" % pos)
                self.assertEqual(len(body), 2 + 8 * count, "MERGEDCELLS at %d" % pos)

        sst_at = [i for i, r in enumerate(recs) if r[1] == SST]
        self.assertEqual(len(sst_at), 1)
        total, strings, starts, after = parse_sst(recs, sst_at[0])
        self.assertEqual(recs[after][1], EXTSST, "EXTSST follows the SST")
        ext = recs[after][2]
        per_bucket = struct.unpack_from("<H", ext)[0]
        self.assertGreaterEqual(per_bucket, 8)
        buckets = (len(ext) - 2) // 8
        self.assertEqual(buckets, math.ceil(len(strings) / per_bucket))
        for b in range(buckets):
            ib, cb, _ = struct.unpack_from("<IHH", ext, 2 + 8 * b)
            self.assertEqual((ib, cb), starts[b * per_bucket], "EXTSST bucket %d" % b)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
