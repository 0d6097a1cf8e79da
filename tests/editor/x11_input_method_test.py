#!/usr/bin/env python3
"""The editor in a real X server with a Japanese input method on (ibus with anthy in hiragana,
QT_IM_MODULE=ibus), typed into as a Japanese user types all day: every column of the grid, a
header box undone with Ctrl+Z and Ctrl+Y, and Ctrl+S; and the title of every top-level window
the program opens (the main window, the file dialogs, a question, the print preview, 実行状況 and
the message that ends a run) as the window system reads it: WM_NAME and _NET_WM_NAME, with
xprop.

Usage: x11_input_method_test.py PATH/TO/quixa-layout
Needs xvfb, xdotool, xprop, dbus-daemon, ibus and ibus-anthy (scripts/install-deps). The input
method test is skipped, saying why, when ibus or anthy cannot be started."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from x11_editor_test import XServer, cell, wait_for

APP = None
HIRAGANA = 0  # ibus-anthy's input-mode setting: 0 hiragana (its default is 3, Latin)


class InputMethod:
    """A session bus and an ibus daemon of our own with anthy as the engine, in hiragana."""

    def __init__(self, x, home):
        self.procs = []
        # The engine is a Python program that needs Debian's python3 (with its gi module),
        # whatever python3 comes first on PATH.
        settings = os.path.join(home, ".config", "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write("[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=%d\n" % HIRAGANA)
        self.env = dict(x.env(), HOME=home, GSETTINGS_BACKEND="keyfile",
                        PATH="/usr/bin:/bin:" + os.environ.get("PATH", ""))
        read_end, write_end = os.pipe()
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_end],
            pass_fds=(write_end,), env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.procs.append(bus)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as pipe:
            address = pipe.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon gave no address")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.procs.append(subprocess.Popen(
            ["ibus-daemon", "--xim", "--panel", "disable"], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        deadline = time.monotonic() + 20
        while self.engine() != "anthy":
            if time.monotonic() > deadline:
                raise RuntimeError("ibus did not take anthy as its engine")
            self.ibus("engine", "anthy")
            time.sleep(0.2)

    def ibus(self, *args):
        try:
            return subprocess.run(["ibus", *args], env=self.env, capture_output=True, text=True,
                                  timeout=10).stdout.strip()
        except (OSError, subprocess.TimeoutExpired):
            return ""

    def engine(self):
        return self.ibus("engine")

    def on(self, on):
        """Anthy (hiragana) or the plain keyboard, for typing a path in a file dialog."""
        name = "anthy" if on else "xkb:us::eng"
        self.ibus("engine", name)
        wait_for(lambda: self.engine() == name, "the engine " + name)
        time.sleep(0.5)  # the window's input context follows

    def stop(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()


def tools_missing():
    for tool in ("ibus", "ibus-daemon", "dbus-daemon", "/usr/libexec/ibus-engine-anthy"):
        if not any(os.access(os.path.join(d, tool), os.X_OK)
                   for d in ["/"] + os.environ.get("PATH", "").split(os.pathsep)):
            return tool
    return None


def header(path, field):
    return cell(path, 1, field)


class Titles:
    """What the window system reads as a window's title."""

    def __init__(self, x):
        self.x = x

    def both(self, window):
        out = subprocess.run(["xprop", "-id", str(window), "WM_NAME", "_NET_WM_NAME"],
                             env=dict(self.x.env(), LANG="C.UTF-8", LC_ALL="C.UTF-8"),
                             capture_output=True, text=True, timeout=10).stdout
        values = {}
        for line in out.splitlines():
            name, _, value = line.partition(" = ")
            values[name.split("(")[0]] = value.strip().strip('"')
        return values.get("WM_NAME"), values.get("_NET_WM_NAME")


class InputMethodInARealWindow(unittest.TestCase):
    def setUp(self):
        self.x = XServer()
        self.addCleanup(self.x.stop)
        self.home = tempfile.TemporaryDirectory()
        self.addCleanup(self.home.cleanup)

    def start(self, env):
        app = subprocess.Popen([APP], env=env, cwd=self.home.name, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: app.poll() is None and (app.kill(), app.wait()))
        window = wait_for(lambda: self.x.windows("Quixa Layout"), "the main window")[0]
        self.x.focus(window)
        return app, window

    def save_as(self, path, check=lambda window: None):
        dialog = wait_for(lambda: self.x.windows("名前を付けて保存"), "名前を付けて保存")[0]
        check(dialog)
        self.x.focus(dialog)
        self.x.keys("ctrl+a")
        self.x.type(path)
        self.x.keys("Return")
        wait_for(lambda: os.path.exists(path), "the saved file")

    def test_every_column_typed_with_hiragana_on_saves_what_was_meant(self):
        missing = tools_missing()
        if missing:
            self.skipTest(missing + " is not installed (scripts/install-deps installs it)")
        try:
            ime = InputMethod(self.x, self.home.name)
        except (OSError, RuntimeError) as e:
            self.skipTest("the input method could not be started: %s" % e)
        self.addCleanup(ime.stop)
        # Keys go through ibus one at a time, in order: by default Qt hands them over without
        # waiting, and a key that takes no composition could overtake one still being composed.
        app, main = self.start(dict(ime.env, QT_IM_MODULE="ibus", IBUS_ENABLE_SYNC_MODE="1"))
        time.sleep(0.5)  # the window's input context reaches ibus
        keys = self.x.keys
        # ファイル名: kana typed and committed, so hiragana is on.
        self.x.type("aiu")
        keys("Return", "Return")
        # Into the grid, row 1 from グループ on: a text cell composes, the others take keys.
        keys(*["Tab"] * 7)
        self.x.type("guru-pu")
        keys("Return", "Tab")  # the composition, then the cell
        keys("space", "Tab")  # KEY ticked
        self.x.type("namae")
        keys("Return", "Tab")
        keys("Tab")  # フィールドID left empty
        keys("t", "Tab")  # タイプ chosen by its first letter: Text
        self.x.type("10")
        keys("Return")  # サイズ 10, on to row 2
        # バージョン (the control before the grid): a value confirmed, then more typed; Ctrl+Z
        # undoes the typing, then the confirmed value; Ctrl+Y brings that value back.
        keys("ctrl+shift+Tab")
        self.x.type("ka")
        keys("Return", "Return")
        self.x.type("ki")
        keys("Return", "ctrl+z")
        keys("ctrl+z", "ctrl+y")
        # Ctrl+S with no file yet: 名前を付けて保存, the path typed without the input method.
        path = os.path.join(self.home.name, "kana.qxf")
        ime.on(False)
        keys("ctrl+s")
        self.save_as(path)
        self.assertEqual(header(path, 1), "あいう", "hiragana was not on")
        self.assertEqual(header(path, 7), "か", "Ctrl+Z and Ctrl+Y in the header box")
        self.assertEqual(cell(path, 101, 1), "ぐるーぷ")
        self.assertEqual(cell(path, 101, 2), "1", "Space did not tick KEY")
        self.assertEqual(cell(path, 101, 3), "なまえ")
        self.assertEqual(cell(path, 101, 5), "Text")
        self.assertEqual(cell(path, 101, 6), "10")
        # Ctrl+S again: over the same file, no dialog.
        self.x.focus(main)
        ime.on(True)
        keys("End")  # still in バージョン
        self.x.type("ku")
        keys("Return", "ctrl+s")
        wait_for(lambda: header(path, 7) == "かく", "the second save")
        self.assertEqual(self.x.windows("名前を付けて保存"), [])

    def test_every_top_level_window_has_its_title_in_wm_name(self):
        app, main = self.start(dict(self.x.env(), HOME=self.home.name))
        titles = Titles(self.x)
        seen = {}

        def check(window):
            wm_name, net_wm_name = titles.both(window)
            seen[net_wm_name] = wm_name
            self.assertEqual(wm_name, net_wm_name, "WM_NAME of " + str(net_wm_name))

        check(main)
        # 名前を付けて保存, then the file saved.
        path = os.path.join(self.home.name, "t.qxf")
        self.x.keys(*["Tab"] * 7, "Tab", "Tab")
        self.x.type("X")
        self.x.keys("Return")
        self.x.click_file_menu(main)
        self.x.keys("a")
        self.save_as(path, check)
        check(main)  # "t.qxf - Quixa Layout"
        # The question of 新規作成, answered キャンセル.
        self.x.focus(main)
        self.x.click_file_menu(main)
        self.x.keys("n", "Return")  # N is 上書き保存's access key too
        box = wait_for(lambda: [w for w in self.x.windows("Quixa Layout") if w != main],
                       "the question")[0]
        check(box)
        self.x.focus(box)
        self.x.keys("Escape")
        # 開く
        self.x.focus(main)
        self.x.click_file_menu(main)
        self.x.keys("o")
        opened = wait_for(lambda: self.x.windows("開く"), "開く")[0]
        check(opened)
        self.x.focus(opened)
        self.x.keys("Escape")
        wait_for(lambda: [w for w in self.x.windows("Quixa Layout") if w != main], "the failure")
        self.x.keys("Return")
        # 印刷プレビュー: its window has a title of its own.
        self.x.focus(main)
        before = set(self.x.shown())
        self.x.click_file_menu(main)
        self.x.keys("v")
        preview = wait_for(lambda: [int(w) for w in set(self.x.shown()) - before
                                    if self.x.title(w)], "the print preview")[0]
        check(preview)
        self.x.focus(preview)
        self.x.keys("Escape")
        wait_for(lambda: str(preview) not in self.x.shown(), "the preview to close")
        # 作成 (Ctrl+Tab from the grid to the button): its save dialog, then 実行状況, still up
        # under the message that ends the run.
        self.x.focus(main)
        self.x.keys("ctrl+Tab", "space")
        self.save_as(os.path.join(self.home.name, "t.xls"), check)
        progress = wait_for(lambda: self.x.windows("実行状況"), "実行状況")[0]
        check(progress)
        box = wait_for(lambda: [w for w in self.x.windows("Quixa Layout") if w != main],
                       "the message that ends the run")[0]
        check(box)
        self.assertIn("実行状況", seen)
        self.assertTrue(all(name and "\\" not in name for name in seen.values()), seen)


if __name__ == "__main__":
    APP = os.path.abspath(sys.argv.pop(1))
    unittest.main()
