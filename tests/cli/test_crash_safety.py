#!/usr/bin/python3
"""Crash safety of every save: `qxlayout generate` (.xls, .xlsx and .pdf), `qxlayout export` (CSV)
and a layout save
(layout_save_helper, which runs Open and Save As through the file commands) against a disk
that fills up part-way.

A file size limit (RLIMIT_FSIZE) cuts the writes short anywhere; where a mount namespace may be
made, a small tmpfs is a real full disk (no space left, or no inode left). In every case the tool
reports the failure (qxlayout's message names the path once and the reason, a layout save shows
the save failure box), the earlier file stays byte for byte, and nothing else of ours is
left in its folder.

A process killed in the middle of a save (a preloaded library sends SIGKILL while the file is
written, and at the one moment the temporary file has a name: between its link into the folder
and its rename) leaves the earlier file, and anything else it leaves is a hidden file named after
our program, never a name taken for output.

Usage: test_crash_safety.py QXLAYOUT LAYOUT_SAVE_HELPER KILL_SHIM
"""
import hashlib
import json
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

QXLAYOUT = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/qxlayout"
SAVER = sys.argv.pop(1) if len(sys.argv) > 1 else "build/tests/layout_save_helper"
KILL_SHIM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/tests/libkill_shim.so"

FILE_TOO_LARGE = "ファイルの大きさが上限を超えました。"
NO_SPACE = "ディスクの空き容量が足りません。"
SAVE_FAILURE_BOX = "Quixa Studio|データを保存できませんでした。\n"
KINDS = ("xls", "xlsx", "pdf", "csv", "qxf")


def layout(fields, tag, size=4):
    """A layout file's JSON: a header and `fields` filled field rows of `size` bytes each."""
    cells = [[1, c, "%s 見出し%d" % (tag, c)] for c in range(1, 8)]
    for r in range(1, fields + 1):
        cells += [[100 + r, 3, "%s 項目%03d" % (tag, r)], [100 + r, 5, "Text"],
                  [100 + r, 6, str(size)]]
    return {"format": "quixa-grid", "version": 1, "columns": 500, "rows": 600, "cells": cells}


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class CrashSafety(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="qx-crash-")
        # A layout of about 6 KB, below the size of any write buffer, and one of about 30 KB.
        cls.new_layouts = {"6 KB": cls.write(layout(60, "新"), "new-small.qxf"),
                           "30 KB": cls.write(layout(300, "新"), "new-large.qxf")}
        small = cls.write(layout(3, "旧"), "old.qxf")
        # The earlier files: a workbook, a CSV and a layout file written by the tools themselves.
        cls.earlier = {kind: os.path.join(cls.dir, "earlier." + kind) for kind in KINDS}
        subprocess.run([QXLAYOUT, "generate", small, cls.earlier["xls"]], check=True)
        subprocess.run([QXLAYOUT, "generate", small, cls.earlier["xlsx"]], check=True)
        subprocess.run([QXLAYOUT, "generate", small, cls.earlier["pdf"]], check=True)
        subprocess.run([QXLAYOUT, "export", small, cls.earlier["csv"]], check=True)
        subprocess.run([SAVER, small, cls.earlier["qxf"]], check=True)
        # What a complete save writes, so that the limits below fall inside the new file.
        cls.full_size = {}
        for kind in KINDS:
            for size in cls.new_layouts:
                scratch = os.path.join(cls.dir, "scratch." + kind)
                subprocess.run(cls.command(kind, size, scratch), check=True, capture_output=True)
                cls.full_size[kind, size] = os.path.getsize(scratch)
                os.remove(scratch)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    @classmethod
    def write(cls, doc, name):
        path = os.path.join(cls.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False)
        return path

    @classmethod
    def command(cls, kind, size, target):
        if kind in ("xls", "xlsx", "pdf"):
            return [QXLAYOUT, "generate", cls.new_layouts[size], target]
        if kind == "csv":
            return [QXLAYOUT, "export", cls.new_layouts[size], target]
        return [SAVER, cls.new_layouts[size], target]

    def target_folder(self, name):
        folder = os.path.join(self.dir, name)
        os.mkdir(folder)
        return folder

    def expect_failure(self, kind, target, returncode, stdout, stderr, reason):
        self.assertEqual(returncode, 1, stdout + stderr)
        if kind != "qxf":
            # The message is all there is: no English line of libxlsxwriter's before it, and the
            # system's reason even where a working file of that library was cut short.
            self.assertEqual(stderr.splitlines(),
                             ["ファイル「%s」を保存できませんでした。%s" % (target, reason)])
        else:
            self.assertEqual(stdout, SAVE_FAILURE_BOX)

    def test_a_file_size_limit_cuts_the_save_short(self):
        for kind, size in sorted(self.full_size):
            full = self.full_size[kind, size]
            for name, limit in [("no room at all", 0),
                                ("4 KB", 4096),
                                ("all but the last 100 bytes", full - 100),
                                ("room enough", None)]:
                if limit is not None and limit >= full:
                    continue  # the whole file fits: nothing to cut
                with self.subTest(file=kind, new=size, limit=name):
                    folder = self.target_folder("%s-%s-limit-%s" % (kind, size, limit))
                    target = os.path.join(folder, "out." + kind)
                    shutil.copyfile(self.earlier[kind], target)

                    # SIGXFSZ as a shell leaves it (subprocess restores the default): the
                    # tools ignore it themselves, so that the write fails and they say why.
                    def limited(limit=limit):
                        if limit is not None:
                            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

                    r = subprocess.run(self.command(kind, size, target), capture_output=True,
                                       text=True, timeout=120, preexec_fn=limited)
                    self.assertEqual(os.listdir(folder), ["out." + kind])
                    if limit is None:
                        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
                        self.assertNotEqual(digest(target), digest(self.earlier[kind]))
                        continue
                    self.expect_failure(kind, target, r.returncode, r.stdout, r.stderr,
                                        FILE_TOO_LARGE)
                    self.assertEqual(digest(target), digest(self.earlier[kind]))

    def test_a_kill_in_the_middle_of_a_save(self):
        env = dict(os.environ, LD_PRELOAD=os.path.abspath(KILL_SHIM),
                   ASAN_OPTIONS="verify_asan_link_order=0")
        for kind in KINDS:
            for moment in ("write", "link"):
                with self.subTest(file=kind, killed_at=moment):
                    folder = self.target_folder("%s-kill-%s" % (kind, moment))
                    target = os.path.join(folder, "out." + kind)
                    shutil.copyfile(self.earlier[kind], target)
                    r = subprocess.run(self.command(kind, "30 KB", target), capture_output=True,
                                       env=dict(env, QX_KILL_AT=moment), timeout=120)
                    self.assertEqual(r.returncode, -signal.SIGKILL, r.stderr)
                    self.assertEqual(digest(target), digest(self.earlier[kind]))
                    left = sorted(set(os.listdir(folder)) - {"out." + kind})
                    if moment == "link":
                        self.assertEqual(len(left), 1, left)  # the kill came after the link
                    for name in left:
                        self.assertTrue(name.startswith(".quixa-layout-out.%s-" % kind), name)
                        self.assertFalse(name.endswith(tuple("." + k for k in KINDS)), name)

    def test_kills_at_random_moments_of_xlsx_saves(self):
        """SIGKILL, SIGTERM and SIGINT at random moments of .xlsx saves over a 0600 file: the
        folder holds the target (the earlier file or the whole new one, still 0600) and nothing
        else, unless a SIGKILL came between the link and the rename, which leaves the one named
        file of ours; the other file in the folder stays as it was. QX_KILLS sets the number of
        kills of each signal (by hand: 300)."""
        kills = int(os.environ.get("QX_KILLS", "8"))
        folder = self.target_folder("xlsx-random-kills")
        target = os.path.join(folder, "out.xlsx")
        other = os.path.join(folder, "other.xls")
        shutil.copyfile(self.earlier["xls"], other)
        # A record of 30,000 bytes: a sheet of 100 pages, whose save takes most of the run.
        command = [QXLAYOUT, "generate", self.write(layout(300, "大", 100), "large.qxf"), target]
        durations = []
        for _ in range(3):  # the first run is a cold one
            began = time.monotonic()
            subprocess.run(command, check=True)
            durations.append(time.monotonic() - began)
        duration = min(durations)
        rng = random.Random(22)
        for number in (signal.SIGKILL, signal.SIGTERM, signal.SIGINT):
            outcome = {"killed": 0, "finished": 0, "left a named file": 0}
            for i in range(kills):
                shutil.copyfile(self.earlier["xlsx"], target)
                os.chmod(target, 0o600)
                # Each signal at its default, as a shell in a terminal leaves it (a background
                # job of a script would start with SIGINT ignored).
                def by_default(number=number):
                    if number != signal.SIGKILL:  # which no one can ignore
                        signal.signal(number, signal.SIG_DFL)

                process = subprocess.Popen(command, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL, preexec_fn=by_default)
                time.sleep(rng.uniform(0, duration * 1.1))
                process.send_signal(number)
                code = process.wait(timeout=120)
                outcome["killed" if code == -number else "finished"] += 1
                with self.subTest(signal=number.name, kill=i):
                    self.assertIn(code, (0, -number))
                    self.assertEqual(digest(other), digest(self.earlier["xls"]))
                    self.assertEqual(os.stat(target).st_mode & 0o777, 0o600)
                    if digest(target) != digest(self.earlier["xlsx"]):
                        with zipfile.ZipFile(target) as z:
                            self.assertIsNone(z.testzip())
                    left = sorted(set(os.listdir(folder)) - {"out.xlsx", "other.xls"})
                    for name in left:
                        self.assertEqual(number, signal.SIGKILL, left)
                        self.assertTrue(name.startswith(".quixa-layout-out.xlsx-"), name)
                        self.assertEqual(os.stat(os.path.join(folder, name)).st_mode & 0o777,
                                         0o600)
                        os.remove(os.path.join(folder, name))
                    outcome["left a named file"] += len(left)
            print("%s: %s" % (number.name, outcome), file=sys.stderr)

    def test_a_full_disk(self):
        """A tmpfs of its own in a mount namespace: filled up, or with no inode left."""
        unshare = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-Urm"]
        probe = subprocess.run(unshare + ["true"], capture_output=True)
        if probe.returncode != 0:
            self.skipTest("no mount namespace here: %s" % probe.stderr.decode().strip())
        script = r"""
disk=$1; target=$2; earlier=$3; options=$4; fill=$5; results=$6; shift 6
mount -t tmpfs -o "$options" none "$disk" || { echo "cannot mount" > "$results.skip"; exit 0; }
cp "$earlier" "$target"
if [ "$fill" = yes ]; then dd if=/dev/zero of="$disk/filler" bs=4k 2>/dev/null; fi
"$@" > "$results.out" 2> "$results.err"
echo $? > "$results.rc"
sha256sum "$target" | cut -d' ' -f1 > "$results.sha"
ls -A "$disk" > "$results.ls"
"""
        for kind in KINDS:
            for name, options, fill in [("no space left", "size=1m", True),
                                        ("no inode left", "size=1m,nr_inodes=2", False)]:
                with self.subTest(file=kind, disk=name):
                    disk = self.target_folder("%s-disk-%s" % (kind, name.replace(" ", "-")))
                    target = os.path.join(disk, "out." + kind)
                    command = self.command(kind, "6 KB", target)
                    results = disk + ".result"
                    subprocess.run(unshare + ["sh", "-c", script, "sh", disk, target,
                                              self.earlier[kind], options,
                                              "yes" if fill else "no", results] + command,
                                   check=True, timeout=120)
                    if os.path.exists(results + ".skip"):
                        self.skipTest("tmpfs cannot be mounted here")

                    def read(suffix):
                        with open(results + suffix, encoding="utf-8") as f:
                            return f.read()

                    self.expect_failure(kind, target, int(read(".rc")), read(".out"),
                                        read(".err"), NO_SPACE)
                    self.assertEqual(read(".sha").strip(), digest(self.earlier[kind]))
                    left = sorted(read(".ls").split())
                    self.assertEqual(left, ["filler", "out." + kind] if fill else ["out." + kind])


if __name__ == "__main__":
    unittest.main()
