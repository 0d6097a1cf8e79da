"""Reads every fixture with gnumeric's ssconvert and fails on anything it writes to stderr, apart
from its note that it has no width table for a font that is not installed here.

Usage: check_gnumeric.py <fixture folder>
"""
import csv
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "."
# gnumeric's own note about a missing font metric, not about the file
FONT_WIDTHS = re.compile(r"EXCEL : unknown widths for font '.*', guessing$")


class Gnumeric(unittest.TestCase):
    def test_every_fixture_reads_without_complaint(self):
        files = sorted(glob.glob(os.path.join(FOLDER, "*.xls")))
        self.assertTrue(files)
        out = tempfile.mkdtemp(prefix="xls-gnumeric-")
        try:
            for path in files:
                with self.subTest(fixture=os.path.basename(path)):
                    target = os.path.join(out, os.path.basename(path) + ".csv")
                    run = subprocess.run(["ssconvert", path, target], capture_output=True,
                                         text=True, timeout=300, env=dict(os.environ, HOME=out))
                    self.assertEqual(run.returncode, 0, run.stderr)
                    complaints = [line for line in run.stderr.splitlines()
                                  if line.strip() and not FONT_WIDTHS.search(line)]
                    self.assertEqual(complaints, [])
                    self.assertTrue(os.path.isfile(target))
            with open(os.path.join(out, "formats.xls.csv"), encoding="utf-8") as f:
                first = next(csv.reader(f))
            self.assertEqual(first[:4], ["項目", "42", "3.25", "0.1"])
            self.assertEqual(first[5:9], ["TRUE", "84", "abc", "0"])
        finally:
            shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
