#!/usr/bin/python3
"""The desktop program ignores SIGXFSZ from its start, so that a save past the file size limit
(ulimit -f) fails with its message instead of ending the program and its unsaved edits. Read from
the running program's /proc/PID/status (SigIgn), on the offscreen platform.

Usage: file_size_signal_test.py QUIXA_LAYOUT
"""
import os
import signal
import subprocess
import sys
import time
import unittest

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else "build/bin/quixa-layout"


def ignored(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("SigIgn:"):
                return {n for n in range(1, 65) if int(line.split()[1], 16) >> (n - 1) & 1}
    return set()


class FileSizeSignal(unittest.TestCase):
    def test_the_program_ignores_sigxfsz(self):
        # As a shell starts it: SIGXFSZ at its default (subprocess restores it).
        program = subprocess.Popen([PROGRAM], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 20
            while signal.SIGXFSZ not in ignored(program.pid) and time.monotonic() < deadline:
                self.assertIsNone(program.poll(), "the program ended")
                time.sleep(0.05)
            self.assertIn(signal.SIGXFSZ, ignored(program.pid))
        finally:
            program.terminate()
            program.wait(timeout=30)


if __name__ == "__main__":
    unittest.main()
