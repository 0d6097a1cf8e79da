#!/usr/bin/env python3
"""The data viewer in a real X server: ﾌｧｲﾙ → データを開く chosen with the mouse and its access
key, the data file typed into the dialog, the viewer's title, Ctrl+G to a record and Ctrl+C of
its cell read back from the X clipboard by xclip.

Usage: x11_data_viewer_test.py PATH/TO/quixa-layout SAMPLE.qxf
Starts its own Xvfb on a free display; needs xvfb, xdotool and xclip (scripts/install-deps)."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "editor"))
from x11_editor_test import XServer, wait_for  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_data  # noqa: E402

APP = None
LAYOUT = None


class DataViewerInARealWindow(unittest.TestCase):
    def setUp(self):
        self.x = XServer()
        self.addCleanup(self.x.stop)
        self.home = tempfile.TemporaryDirectory()
        self.addCleanup(self.home.cleanup)

    def clipboard(self):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.x.env(),
                                capture_output=True, timeout=10)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""

    def test_open_from_the_menu_go_to_a_record_and_copy_its_cell(self):
        layout = os.path.join(self.home.name, "受注.qxf")
        shutil.copy(LAYOUT, layout)
        data = os.path.join(self.home.name, "orders.dat")
        sys.argv = ["sample_data.py", layout, data, "40"]
        sample_data.main()
        env = dict(self.x.env(), HOME=self.home.name,
                   XDG_STATE_HOME=os.path.join(self.home.name, "state"))
        app = subprocess.Popen([APP, layout], env=env, cwd=self.home.name,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: app.poll() is None and (app.kill(), app.wait()))
        main = wait_for(lambda: self.x.windows("受注.qxf - Quixa Layout"), "the main window")[0]
        self.x.focus(main)

        self.x.click_file_menu(main)
        self.x.keys("t")
        dialog = wait_for(lambda: self.x.windows("データを開く"), "the open dialog")[0]
        self.x.focus(dialog)
        self.x.keys("ctrl+a")
        self.x.type(data)
        self.x.keys("Return")
        viewer = wait_for(lambda: self.x.windows("orders.dat - データ (受注.qxf)"), "the viewer")[0]
        self.x.focus(viewer)

        self.x.keys("ctrl+g")
        self.x.type("4")
        self.x.keys("Return", "ctrl+c")
        # Record 4's first field, 受注番号, with the line end of a copied row.
        wait_for(lambda: self.clipboard() == "J000000004\r\n", "record 4 on the clipboard")
        self.x.keys("ctrl+End", "ctrl+c")
        wait_for(lambda: self.clipboard() == "J000000040\r\n",
                 "record 40 on the clipboard, not " + repr(self.clipboard()), timeout=5)


if __name__ == "__main__":
    APP, LAYOUT = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
