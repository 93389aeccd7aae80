#!/usr/bin/env python3
"""The built ombrax-view from outside, as a script runs it: --help without a display, --size
checked, and --render ending with a status and a line for every log it cannot show, never
waiting for a person.

Usage: view_program_test.py PATH/TO/ombrax-view
"""
import os
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None

CSV_HEADER = "time_utc,time_local,temperature_c,register,run\r\n"
TAB_LOG = b"Time\tTemp (\xb0C)\r\n12:00:00\t20.500 \r\n"


def csv_line(second, celsius):
    stamp = "2027-01-02T09:%02d:%02d.000" % (second // 60, second % 60)
    local = "2027-01-02T10:%02d:%02d.000+01:00" % (second // 60, second % 60)
    return "%s,%s,%s,0x0322,2027-01-02T09:00:00.000\r\n" % (stamp, local, celsius)


def run(*args, display=True, home=None):
    env = dict(os.environ)
    if display:
        env["QT_QPA_PLATFORM"] = "offscreen"
    else:
        for name in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
    if home:
        env["HOME"] = home
        env["XDG_RUNTIME_DIR"] = home
        env["XDG_CONFIG_HOME"] = os.path.join(home, "config")
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=60, env=env)


class ViewProgramTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="ombrax view ä ")
        self.dir = self.folder.name
        os.chmod(self.dir, 0o700)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as out:
            out.write(data if isinstance(data, bytes) else data.encode())
        return path

    def render(self, log, *more):
        return run("--render", os.path.join(self.dir, "out.png"), log, *more, home=self.dir)

    def test_help_and_version_need_no_display(self):
        shown = run("--help", display=False)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("--render", shown.stdout)
        self.assertIn("--size", shown.stdout)
        version = run("--version", display=False)
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertRegex(version.stdout, r"^ombrax-view \d+\.\d+")

    def test_usage_errors_are_status_two(self):
        log = self.write("log.csv", CSV_HEADER + csv_line(0, "20.5"))
        for size in ("abc", "10x10", "100000x100000", "1280x", "1280x960x3", "-5x600"):
            with self.subTest(size=size):
                result = run("--size", size, "--render", os.path.join(self.dir, "x.png"), log,
                             home=self.dir)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("--size", result.stderr)
        self.assertEqual(run("--no-such-option", display=False).returncode, 2)
        good = run("--size", "1280x960", "--render", os.path.join(self.dir, "x.png"), log,
                   home=self.dir)
        self.assertEqual(good.returncode, 0, good.stderr)

    def test_render_ends_with_status_one_where_the_log_cannot_be_shown(self):
        tab = TAB_LOG
        cases = {
            "empty": (self.write("empty.csv", b""), [], "not a log"),
            "binary": (self.write("binary.csv", bytes(range(256)) * 4), [], "not a log"),
            "missing": (os.path.join(self.dir, "missing.csv"), [], "missing.csv"),
            "no line an entry": (self.write("bad.csv", CSV_HEADER + "x\r\ny\r\n"), [], "line 2"),
            "tab log without --date": (self.write("run.xls", tab), [], "--date"),
            "a bad --date": (self.write("run2.xls", tab), ["--date", "2027-13-45"], "2027-13-45"),
        }
        for name, (log, more, said) in cases.items():
            with self.subTest(name):
                result = self.render(log, *more)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(said, result.stderr)
                self.assertTrue(result.stderr.startswith("ombrax-view: "), result.stderr)

    def test_render_shows_every_line_it_can_and_names_the_others(self):
        lines = [csv_line(second, "%.3f" % (20 + second / 8)) for second in range(600)]
        for at in (100, 200, 300, 400, 500):
            lines[at] = "damaged,%d\r\n" % at
        log = self.write("damaged.csv", CSV_HEADER + "".join(lines))
        result = self.render(log)
        self.assertEqual(result.returncode, 0, result.stderr)
        said = result.stderr.splitlines()
        self.assertEqual(len(said), 4, result.stderr)
        self.assertIn("line 102 is not an entry of a CSV log: damaged,100", said[0])
        self.assertIn("2 more lines left out", said[3])
        self.assertTrue(os.path.getsize(os.path.join(self.dir, "out.png")) > 0)

    def test_dates_given_on_the_command_line_are_not_remembered(self):
        tab = self.write("run.xls", TAB_LOG)
        self.assertEqual(self.render(tab, "--date", "2027-01-02").returncode, 0)
        config = os.path.join(self.dir, "config")
        for root, _, files in os.walk(config):
            for name in files:
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as kept:
                    self.assertNotIn("2027-01-02", kept.read())


    def test_render_draws_the_stretch_asked_for_of_several_logs(self):
        dut = self.write("dut.csv", CSV_HEADER + "".join(csv_line(s, "20.5") for s in range(120)))
        reference = self.write("ref.csv", CSV_HEADER + "".join(csv_line(s, "20.25")
                                                              for s in range(30, 150)))
        svg = os.path.join(self.dir, "view ö.svg")
        result = run("--render", svg, "--from", "2027-01-02 10:00:20", "--to",
                     "2027-01-02T10:01:10", "--cursor-a", "2027-01-02 10:00:40", "--difference",
                     "--histogram", "--average", "30", dut, reference, home=self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(svg, encoding="utf-8") as picture:
            self.assertTrue(picture.read(200).startswith("<?xml"))
        for wrong in (["--from", "10:00"], ["--to", "2027-01-02 10:00:00", "--from",
                                            "2027-01-02 10:00:30"], ["--average", "abc"],
                      ["--average", "-5"]):
            with self.subTest(wrong=wrong):
                result = run("--render", svg, *wrong, dut, home=self.dir)
                self.assertEqual(result.returncode, 2, result.stderr)
        self.assertEqual(run("--render", svg, "--difference", dut, home=self.dir).returncode, 2)
        # Two tab logs take their dates in order; a date left over is said.
        tab = self.write("a.xls", TAB_LOG)
        tab2 = self.write("b.xls", TAB_LOG)
        result = run("--render", svg, "--date", "2027-01-02", "--date", "2027-01-02", "--date",
                     "2027-01-03", tab, tab2, home=self.dir)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("1 --date left over", result.stderr)


if __name__ == "__main__":
    PROGRAM = sys.argv.pop(1)
    unittest.main()
