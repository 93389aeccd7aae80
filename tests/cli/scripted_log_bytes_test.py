#!/usr/bin/env python3
"""The log that ombrax-cli writes for scripted readings, byte for byte with the times masked, and
its --help; the same on every system the program is built for (on Windows, run through Wine).

Usage: scripted_log_bytes_test.py SCRIPT EXPECTED_LOG [LAUNCHER...] PROGRAM
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = EXPECTED = None
COMMAND = []

# The time at the start of every entry line (hh:mm:ss, then a TAB).
ENTRY_TIME = re.compile(rb"^\d\d:\d\d:\d\d\t", re.MULTILINE)


def run(*args, cwd=None):
    return subprocess.run([*COMMAND, *args], capture_output=True, timeout=120, cwd=cwd)


class ScriptedLogBytesTest(unittest.TestCase):
    def test_log_of_three_scripted_readings(self):
        with tempfile.TemporaryDirectory(prefix="ombrax_cli_log_") as folder:
            # Relative names, so that the path means the same to a Windows program under Wine.
            result = run("--board", "sim", "--sim-script", os.path.relpath(SCRIPT, folder), "log",
                         "run.xls", "--max-lines", "3", "--delay", "0", cwd=folder)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr, b"")
            with open(os.path.join(folder, "run.xls"), "rb") as log:
                written = log.read()
        with open(EXPECTED, "rb") as expected:
            self.assertEqual(ENTRY_TIME.sub(b"hh:mm:ss\t", written), expected.read())

    def test_help_ends_with_status_0(self):
        result = run("--help")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"Usage: ombrax-cli", result.stdout)


if __name__ == "__main__":
    SCRIPT, EXPECTED = (os.path.abspath(path) for path in sys.argv[1:3])
    COMMAND = [*sys.argv[3:-1], os.path.abspath(sys.argv[-1])]
    unittest.main(argv=sys.argv[:1])
