#!/usr/bin/env python3
"""The editor in a real X server, driven with xdotool as a user drives it with keys and the close
box: Ctrl+Z undoes a paste, a cell typed but not confirmed is saved by Save As, the close box
asks about unsaved changes (and asks nothing when there are none), a copybook imported from
the menu with its record picked from the list is undone by Ctrl+Z, and `*.xls` typed with Return
in 作成's save dialog keeps the dialog open and writes nothing.

Usage: x11_editor_test.py PATH/TO/quixa-layout
Starts its own Xvfb on a free display; needs xvfb and xdotool (scripts/install-deps)."""

import ctypes
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

APP = None
TIMEOUT = 15.0


def wait_for(predicate, what, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class XServer:
    """An Xvfb of our own on a display it chooses, and the xdotool calls the tests make."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)

    def env(self):
        env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True,
                                text=True, timeout=30)
        return result.stdout.strip() if result.returncode == 0 else ""

    def windows(self, title):
        """The visible top-level windows with this title (xdotool's own name search does not
        match Japanese titles in the C locale)."""
        found = self.xdotool("search", "--onlyvisible", "--name", ".")
        return [int(w) for w in found.split() if self.title(w) == title]

    def shown(self):
        """Every visible window, menus included (they have a class but no name)."""
        found = self.xdotool("search", "--onlyvisible", "--class", ".")
        return set(found.split())

    def click_file_menu(self, window):
        """A click on ﾌｧｲﾙ(&F), the first item of the menu bar. Unlike Alt+F, which takes the
        focus to the menu bar, a click leaves an open cell editor open, as it was when the
        edit used to be lost."""
        before = self.shown()
        self.xdotool("mousemove", "--window", str(window), "20", "8", "click", "1")
        wait_for(lambda: self.shown() - before, "the ﾌｧｲﾙ menu")

    def title(self, window):
        return self.xdotool("getwindowname", str(window))

    def focus(self, window):
        # Without a window manager, giving a window the input focus is what activates it.
        self.xdotool("windowfocus", "--sync", str(window))

    def keys(self, *keys):
        self.xdotool("key", "--delay", "60", *keys)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)

    def close(self, window):
        """What the close box does: the window manager's WM_DELETE_WINDOW message."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(Event)]
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError("cannot open " + self.display)
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XFlush(display)
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay(display)


def cell(path, row, column):
    with open(path, encoding="utf-8") as f:
        cells = json.load(f)["cells"]
    return next((text for r, c, text in cells if r == row and c == column), "")


class EditorInARealWindow(unittest.TestCase):
    def setUp(self):
        self.x = XServer()
        self.addCleanup(self.x.stop)
        self.home = tempfile.TemporaryDirectory()
        self.addCleanup(self.home.cleanup)

    def launch(self):
        # The recovery copies go to a state folder of the test's own, whatever the caller's is.
        env = dict(self.x.env(), HOME=self.home.name, XDG_STATE_HOME=self.state())
        app = subprocess.Popen([APP], env=env, cwd=self.home.name,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: app.poll() is None and (app.kill(), app.wait()))
        return app

    def start(self):
        app = self.launch()
        window = wait_for(lambda: self.x.windows("Quixa Layout"), "the main window")[0]
        self.x.focus(window)
        return app, window

    def state(self):
        return os.path.join(self.home.name, "state")

    def recovery_copies(self):
        folder = os.path.join(self.state(), "quixa-layout", "recovery")
        return sorted(n for n in os.listdir(folder) if n.endswith(".qxf")) \
            if os.path.isdir(folder) else []

    def dialog(self, name):
        window = wait_for(lambda: self.x.windows(name), name)[0]
        self.x.focus(window)
        return window

    def question(self, main):
        """The message box over the main window: a second visible window of that title."""
        boxes = wait_for(lambda: [w for w in self.x.windows("Quixa Layout") if w != main],
                         "the question")
        self.x.focus(boxes[0])
        return boxes[0]

    def to_first_name(self):
        """From the first header box into the grid, on to フィールド名 of row 1."""
        self.x.keys(*["Tab"] * 7, "Tab", "Tab")

    def save_as(self, path):
        self.dialog("名前を付けて保存")
        self.x.keys("ctrl+a")
        self.x.type(path)
        self.x.keys("Return")
        wait_for(lambda: os.path.exists(path), "the saved file")

    def save_as_from_menu(self, main, path):
        """ﾌｧｲﾙ → 名前を付けて保存, chosen with the mouse and its access key."""
        self.x.click_file_menu(main)
        self.x.keys("a")
        self.save_as(path)

    def test_a_paste_undone_and_a_typed_cell_saved_by_save_as(self):
        app, main = self.start()
        path = os.path.join(self.home.name, "layout.qxf")
        self.to_first_name()
        self.x.type("FIRST")
        # Copied, pasted into row 5 and row 6; Ctrl+Z undoes the second paste only.
        self.x.keys("Return", "Up", "ctrl+c", "Down", "Down", "Down", "Down", "ctrl+v",
                    "Down", "ctrl+v", "ctrl+z")
        # Typed into row 7 and not confirmed while Save As is chosen from the menu.
        self.x.keys("Down")
        self.x.type("PENDING")
        self.save_as_from_menu(main, path)
        self.assertEqual(cell(path, 101, 3), "FIRST")
        self.assertEqual(cell(path, 105, 3), "FIRST")
        self.assertEqual(cell(path, 106, 3), "", "Ctrl+Z left the paste")
        self.assertEqual(cell(path, 107, 3), "PENDING")
        wait_for(lambda: self.x.title(main) == "layout.qxf - Quixa Layout", "the file's name")

    def test_the_close_box_asks_about_unsaved_changes(self):
        app, main = self.start()
        path = os.path.join(self.home.name, "unsaved.qxf")
        self.to_first_name()
        self.x.type("CHANGED")
        self.x.keys("Return")
        # キャンセル (Escape) keeps the program and the change.
        self.x.close(main)
        box = self.question(main)
        self.x.keys("Escape")
        wait_for(lambda: box not in self.x.windows("Quixa Layout"), "the question to close")
        time.sleep(0.3)
        self.assertIsNone(app.poll(), "キャンセル ended the program")
        # 保存 (the default button) with no file yet: Save As, then the program ends.
        self.x.close(main)
        self.question(main)
        self.x.keys("Return")
        self.save_as(path)
        self.assertEqual(app.wait(TIMEOUT), 0)
        self.assertEqual(cell(path, 101, 3), "CHANGED")

    def test_a_copybook_imported_with_the_keyboard_then_undone(self):
        app, main = self.start()
        copybook = os.path.join(self.home.name, "records.cpy")
        with open(copybook, "w", encoding="utf-8") as f:
            f.write("       01  HEAD-REC.\n"
                    "           05  REC-KBN   PIC X.\n"
                    "       01  BODY-REC.\n"
                    "           05  SHOHIN-CD PIC X(13).   *> 商品コード\n"
                    "           05  SURYO     PIC S9(5) COMP-3.\n")
        earlier = os.path.join(self.home.name, "earlier.qxf")
        imported = os.path.join(self.home.name, "imported.qxf")
        undone = os.path.join(self.home.name, "undone.qxf")
        self.to_first_name()
        self.x.type("EARLIER")
        self.x.keys("Return")
        self.save_as_from_menu(main, earlier)
        # Saved, so no question: ﾌｧｲﾙ → インポート (its access key), the file typed, the second
        # record picked.
        self.x.click_file_menu(main)
        self.x.keys("i")
        self.dialog("インポート")
        self.x.type(copybook)
        self.x.keys("Return")
        self.dialog("レコードの選択")
        self.x.keys("Down", "Return")
        wait_for(lambda: "レコードの選択" not in map(self.x.title, self.x.shown()), "the list")
        self.save_as_from_menu(main, imported)
        self.assertEqual(cell(imported, 1, 2), "BODY-REC")  # ファイルID
        self.assertEqual(cell(imported, 1, 3), "16")  # レコードサイズ
        self.assertEqual(cell(imported, 101, 3), "商品コード")
        self.assertEqual(cell(imported, 102, 4), "SURYO")
        # One Ctrl+Z brings the earlier document back whole (the window given the focus back
        # after the dialog, as a window manager would).
        self.x.focus(main)
        self.x.keys("ctrl+z")
        self.save_as_from_menu(main, undone)
        self.assertEqual(cell(undone, 101, 3), "EARLIER")
        self.assertEqual(cell(undone, 102, 4), "")
        self.assertEqual(cell(undone, 1, 2), "")

    def test_a_pattern_typed_in_the_save_dialog_of_create_lists_files_and_writes_none(self):
        app, main = self.start()
        folder = os.path.join(self.home.name, "sub")
        os.mkdir(folder)
        self.to_first_name()
        self.x.type("FIELD")
        self.x.keys("Tab", "Tab", "Tab", "4", "Return")
        self.save_as_from_menu(main, os.path.join(folder, "order.qxf"))
        # 作成, the last control of the tab order: one Shift+Tab back from the first header box.
        self.x.focus(main)
        self.x.xdotool("mousemove", "--window", str(main), "60", "60", "click", "1")
        self.x.keys("shift+Tab", "space")
        dialog = self.dialog("名前を付けて保存")
        self.x.keys("ctrl+a")
        self.x.type("*.xls")
        self.x.keys("Return")
        time.sleep(1.0)
        self.assertIn(dialog, self.x.windows("名前を付けて保存"), "the dialog closed")
        self.assertEqual(sorted(os.listdir(folder)), ["order.qxf"])
        self.assertFalse(os.path.exists(os.path.join(self.home.name, "*.xls")))
        # A bare name lands next to the layout file, where the dialog started.
        self.x.keys("ctrl+a")
        self.x.type("out.xls")
        self.x.keys("Return")
        self.question(main)  # レイアウトが完成しました。
        self.x.keys("Return")
        self.assertEqual(sorted(os.listdir(folder)), ["order.qxf", "out.xls"])

    def test_a_killed_program_offers_its_unsaved_changes_at_the_next_start(self):
        first, main = self.start()
        path = os.path.join(self.home.name, "order.qxf")
        self.to_first_name()
        self.x.type("SAVED")
        self.x.keys("Return")
        self.save_as_from_menu(main, path)
        self.x.focus(main)  # in row 2 now
        self.x.type("UNSAVED")
        self.x.keys("Return")
        copy = wait_for(self.recovery_copies, "the recovery copy")
        # A second program running beside it offers nothing and leaves the copy alone.
        second = self.launch()
        other = wait_for(lambda: self.x.windows("Quixa Layout"), "the second window")
        time.sleep(1.0)
        self.assertEqual(self.x.windows("Quixa Layout"), other, "the second program asked")
        self.x.close(other[0])
        self.assertEqual(second.wait(TIMEOUT), 0)
        self.assertEqual(self.recovery_copies(), copy)

        first.kill()
        first.wait(TIMEOUT)
        self.assertEqual(self.recovery_copies(), copy, "the killed program's copy is gone")
        third = self.launch()
        # The main window and the offer over it, the smaller of the two; 復元 is its default.
        shown = wait_for(lambda: len(self.x.windows("Quixa Layout")) == 2 and
                         self.x.windows("Quixa Layout"), "the offer")
        box = min(shown, key=self.width)
        self.x.focus(box)
        self.x.keys("Return")
        restored = wait_for(lambda: self.x.windows("order.qxf* - Quixa Layout"),
                            "the restored layout, changed")[0]
        # Closed with 保存 (the default): the changes go to order.qxf, the copies go.
        self.x.close(restored)
        self.question(restored)
        self.x.keys("Return")
        self.assertEqual(third.wait(TIMEOUT), 0)
        self.assertEqual(cell(path, 101, 3), "SAVED")
        self.assertEqual(cell(path, 102, 3), "UNSAVED")
        self.assertEqual(self.recovery_copies(), [])

    def width(self, window):
        geometry = self.x.xdotool("getwindowgeometry", "--shell", str(window))
        return int(dict(line.split("=") for line in geometry.split())["WIDTH"])

    def test_the_close_box_asks_nothing_without_changes(self):
        app, main = self.start()
        self.x.close(main)
        self.assertEqual(app.wait(TIMEOUT), 0)


if __name__ == "__main__":
    APP = os.path.abspath(sys.argv.pop(1))
    unittest.main()
