#!/usr/bin/env python3
"""docs/architecture.md against the code: its table of what may link what allows every edge of
CMake's link graph between the project's folders and lists every folder that declares a target;
and every file its pages name exists.

Usage: architecture_test.py SOURCE_DIR"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from link_graph import folder_graph  # noqa: E402

SOURCE = None


def allowed_links(text):
    table = text.split("<!-- link-table -->", 1)[1].split("<!-- /link-table -->", 1)[0]
    allowed = {}
    for line in table.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or cells[0] in ("Folder", "") or set(cells[0]) <= {"-"}:
            continue
        allowed[cells[0]] = {c.strip() for c in cells[1].split(",") if c.strip()}
    return allowed


class Architecture(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE, "docs", "architecture.md"), encoding="utf-8") as f:
            cls.text = f.read()

    def test_the_link_table_allows_every_edge_and_lists_every_folder(self):
        allowed = allowed_links(self.text)
        graph = folder_graph(SOURCE)
        self.assertEqual(sorted(set(graph) - set(allowed)), [], "folders the table does not list")
        for folder, linked in sorted(graph.items()):
            with self.subTest(folder=folder):
                self.assertEqual(sorted(linked - allowed[folder]), [],
                                 "%s links folders its row does not allow" % folder)

    def test_every_file_it_names_exists(self):
        named = set(re.findall(r"`((?:src|tests|bench|docs|cmake|scripts)/[^`*<> ]+)`", self.text))
        for path in sorted(named):
            with self.subTest(path=path):
                self.assertTrue(os.path.exists(os.path.join(SOURCE, path.rstrip("/"))), path)
        # A bare file name (`F_Main.cpp`) names a source file somewhere in src/.
        sources = {name for _, _, files in os.walk(os.path.join(SOURCE, "src")) for name in files}
        for name in sorted(set(re.findall(r"[`(, ]([A-Za-z_][A-Za-z0-9_]*\.(?:cpp|h))\b", self.text))):
            with self.subTest(file=name):
                self.assertIn(name, sources)


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
