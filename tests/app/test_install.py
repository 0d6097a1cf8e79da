#!/usr/bin/env python3
"""An install into a scratch prefix, checked as the desktop checks it: desktop-file-validate
passes on the desktop entry; after update-mime-database, xdg-mime gives the layout files' type
for a .qxf and for a renamed copy without the extension, and a copybook keeps its usual type;
the installed program, given a .qxf as its argument, opens it in a window under Xvfb.

Usage: test_install.py BUILD_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "editor"))
from x11_editor_test import XServer, wait_for  # noqa: E402

BUILD = None
LAYOUT = ('{"format":"quixa-grid","version":1,"columns":500,"rows":600,'
          '"cells":[[1,1,"受注ファイル"],[101,3,"受注番号"],[101,5,"Text"],[101,6,"10"]]}')
TYPE = "application/x-quixa-layout"


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        cls.share = os.path.join(cls.prefix, "share")
        subprocess.run(["update-mime-database", os.path.join(cls.share, "mime")], check=True)
        cls.files = os.path.join(cls.tmp.name, "files")
        os.mkdir(cls.files)
        cls.qxf = os.path.join(cls.files, "受注.qxf")
        with open(cls.qxf, "w", encoding="utf-8") as f:
            f.write(LAYOUT)
        # What our own writer writes: the first key on a line of its own.
        cls.written = os.path.join(cls.files, "written")
        with open(cls.written, "w", encoding="utf-8") as f:
            f.write('{\n  "format": "quixa-grid",\n  "version": 1,\n  "cells": []\n}\n')
        cls.renamed = os.path.join(cls.files, "受注-コピー")
        shutil.copy(cls.qxf, cls.renamed)
        cls.cpy = os.path.join(cls.files, "juchu.cpy")
        with open(cls.cpy, "w") as f:
            f.write("       01  JUCHU.\n           05  NO PIC X(8).\n")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def desktop_env(self):
        home = os.path.join(self.tmp.name, "home")
        os.makedirs(home, exist_ok=True)
        env = dict(os.environ, XDG_DATA_DIRS=self.share + ":/usr/share",
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_STATE_HOME=os.path.join(home, "state"), HOME=home)
        env.pop("XDG_CURRENT_DESKTOP", None)
        return env

    def test_the_desktop_entry_is_valid_and_names_the_file_type(self):
        entry = os.path.join(self.share, "applications", "quixa-layout.desktop")
        result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("error", result.stdout + result.stderr)
        with open(entry, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("Exec=quixa-layout %f\n", text)
        self.assertIn("MimeType=" + TYPE + ";\n", text)
        self.assertIn("Comment[ja]=固定長レコードのレイアウトを作成し", text)

    def test_the_file_type_by_name_and_by_content(self):
        cases = [(self.qxf, TYPE), (self.renamed, TYPE), (self.written, TYPE),
                 (self.cpy, None)]  # a copybook keeps its usual type: not claimed
        for path, expected in cases:
            with self.subTest(os.path.basename(path)):
                result = subprocess.run(["xdg-mime", "query", "filetype", path],
                                        env=self.desktop_env(), capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                found = result.stdout.strip()
                if expected:
                    self.assertEqual(found, expected)
                else:
                    self.assertNotEqual(found, TYPE)

    def test_the_installed_program_opens_a_file_given_as_its_argument(self):
        x = XServer()
        try:
            env = dict(self.desktop_env(), **{k: v for k, v in x.env().items()
                                              if k in ("DISPLAY", "QT_QPA_PLATFORM")})
            app = subprocess.Popen([os.path.join(self.prefix, "bin", "quixa-layout"), self.qxf],
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: x.windows("受注.qxf - Quixa Layout"), "the window of 受注.qxf")
            finally:
                app.kill()
                app.wait(10)
        finally:
            x.stop()


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
