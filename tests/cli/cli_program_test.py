#!/usr/bin/env python3
"""The built ombrax-cli from outside: what it links, its exit statuses and lines, its output
read back by Python's csv module, and the ending on SIGINT and SIGTERM.

Usage: cli_program_test.py PATH/TO/ombrax-cli
"""
import csv
import datetime
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None


def run(*args, **kwargs):
    return subprocess.run([PROGRAM, *args], capture_output=True, text=True, timeout=60, **kwargs)


class CliProgramTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="ombrax_cli_program_")
        self.dir = self.folder.name
        self.script = self.path("script.txt")
        with open(self.script, "w") as script:
            script.write("0x0322 0x3FF0 0x0010 loop\n")

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_links_no_qt(self):
        dump = subprocess.run(["objdump", "-p", PROGRAM], capture_output=True, text=True,
                              check=True).stdout
        needed = re.findall(r"NEEDED\s+(\S+)", dump)
        self.assertIn("libusb-1.0.so.0", needed)
        self.assertEqual([n for n in needed if "Qt" in n or "qt" in n], [])

    def test_exit_statuses_and_their_one_line(self):
        os.mkdir(self.path("folder.xls"))
        with open(self.path("failing.txt"), "w") as script:
            script.write("0x0322 fail\n")
        cases = [
            (["read", "--bogus"], 2, r"ombrax-cli: .*--bogus.*--help'\)"),
            (["--sim-script", self.path("failing.txt"), "log", self.path("a.xls"),
              "--delay", "0", "--stop-on-error"], 1,
             r"ombrax-cli: Communication failure - Check USB connections"),
            (["--sim-script", self.script, "log", self.path("folder.xls")], 3,
             r"ombrax-cli: cannot write the log file .*folder\.xls: Is a directory"),
        ]
        for args, status, line in cases:
            result = run(*args)
            self.assertEqual(result.returncode, status, args)
            self.assertRegex(result.stderr, "^" + line + "\n$")
            self.assertEqual(result.stdout, "")
        # The entry whose read failed is not in the file.
        with open(self.path("a.xls"), "rb") as log:
            self.assertRegex(log.read(),
                             rb"^Time\tTemp \(\xb0C\)\r\n\d\d:\d\d:\d\d\t 25\.062\r\n$")

    def test_csv_log_reads_back_with_the_right_values_and_times(self):
        utc = datetime.timezone.utc
        # Zones east and west of UTC, with whole and half hours (POSIX rules: no zone files).
        for zone, offset in (("<+01>-1", "+01:00"), ("UTC0", "+00:00"), ("<-05>5", "-05:00"),
                             ("<+0530>-5:30", "+05:30"), ("<-0330>3:30", "-03:30")):
            log = self.path("day%s.csv" % offset.replace(":", ""))
            before = datetime.datetime.now(utc).replace(tzinfo=None)
            for _ in range(2):  # the second run appends without a second header
                result = run("--sim-script", self.script, "log", log, "--delay", "50ms",
                             "--max-lines", "3", env=dict(os.environ, TZ=zone))
                self.assertEqual(result.returncode, 0, result.stderr)
            after = datetime.datetime.now(utc).replace(tzinfo=None)
            with open(log, newline="") as file:
                rows = list(csv.DictReader(file))
            self.assertEqual(len(rows), 6)
            self.assertEqual([float(r["temperature_c"]) for r in rows], [25.062, -0.5, 0.5] * 2)
            self.assertEqual([int(r["register"], 16) for r in rows], [0x322, 0x3FF0, 0x10] * 2)
            times = [datetime.datetime.fromisoformat(r["time_utc"]) for r in rows]
            for row, stamp in zip(rows, times):
                self.assertTrue(before - datetime.timedelta(seconds=1) <= stamp <= after, stamp)
                local = datetime.datetime.fromisoformat(row["time_local"])
                self.assertTrue(row["time_local"].endswith(offset), row)
                self.assertEqual(local.astimezone(utc).replace(tzinfo=None), stamp, row)
            self.assertEqual(times, sorted(times))
            gaps = [(b - a).total_seconds() for a, b in zip(times[:2], times[1:3])]
            for gap in gaps:
                self.assertAlmostEqual(gap, 0.05, delta=0.03)
            # Each run shows as a run of its own, begun at its first entry at the latest.
            runs = [row["run"] for row in rows]
            self.assertEqual(len(set(runs[:3])), 1)
            self.assertEqual(len(set(runs[3:])), 1)
            self.assertLess(runs[0], runs[3])
            self.assertLessEqual(datetime.datetime.fromisoformat(runs[3]), times[3])

    def test_output_that_cannot_be_written_is_a_failure_with_its_cause(self):
        full = "No space left on device"
        cases = [
            (["--board", "sim", "read"], "/dev/full", full),
            (["--board", "sim", "list"], "/dev/full", full),
            (["--help"], "/dev/full", full),
            (["--board", "sim", "read"], None, "Bad file descriptor"),
            (["--board", "sim", "watch", "--count", "2"], "/dev/full", full),
        ]
        for args, target, cause in cases:
            if target is None:  # standard output closed, as by ">&-"
                result = subprocess.run([PROGRAM, *args], stdout=None, stderr=subprocess.PIPE,
                                        text=True, timeout=60, close_fds=False,
                                        preexec_fn=lambda: os.close(1))
            else:
                with open(target, "w") as out:
                    result = subprocess.run([PROGRAM, *args], stdout=out,
                                            stderr=subprocess.PIPE, text=True, timeout=60)
            self.assertEqual(result.returncode, 3, (args, result.stderr))
            self.assertEqual(result.stderr,
                             "ombrax-cli: cannot write to standard output: %s\n" % cause, args)
        # A full log file names its cause too.
        result = run("--sim-script", self.script, "log", "/dev/full", "--format", "csv")
        self.assertEqual(result.returncode, 3)
        self.assertEqual(result.stderr,
                         "ombrax-cli: cannot write the log file /dev/full: %s\n" % full)

    def test_closed_pipes_closed_output_and_file_size_limits(self):
        # `watch | head -1`: the pipe closed under it is a write error (3), not SIGPIPE (141).
        watch = subprocess.Popen([PROGRAM, "--board", "sim", "watch", "--interval", "10ms"],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            watch.stdout.readline()
            watch.stdout.close()
            status = watch.wait(timeout=30)
        finally:
            if watch.poll() is None:
                watch.kill()
                watch.wait()
        self.assertEqual(status, 3)
        self.assertEqual(watch.stderr.read().decode(),
                         "ombrax-cli: cannot write to standard output: Broken pipe\n")
        watch.stderr.close()
        # Commands that print nothing do not mind a closed standard output.
        log = self.path("closed.csv")
        fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "logging",
                               "fixtures", "clock_change.csv")
        for args in (["--board", "sim", "log", log, "--max-lines", "2", "--delay", "10ms"],
                     ["export", fixture, self.path("closed.xlsx")]):
            result = subprocess.run([PROGRAM, *args], stdout=None, stderr=subprocess.PIPE,
                                    text=True, timeout=60, close_fds=False,
                                    preexec_fn=lambda: os.close(1))
            self.assertEqual((result.returncode, result.stderr), (0, ""), args)
        # A file-size limit the log has reached: the cause named, the process not killed by
        # SIGXFSZ, the file as it was.
        size = os.path.getsize(log)
        import resource
        result = subprocess.run(
            [PROGRAM, "--board", "sim", "log", log, "--max-lines", "2", "--delay", "10ms"],
            capture_output=True, text=True, timeout=60,
            preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (size, size)))
        self.assertEqual(result.returncode, 3, result.stderr)
        self.assertEqual(result.stderr,
                         "ombrax-cli: cannot write the log file %s: File too large\n" % log)
        self.assertEqual(os.path.getsize(log), size)

    def test_stops_cost_one_late_entry_and_every_slot_is_counted(self):
        # Stopped (SIGSTOP, as a suspend) across the end of --duration: the slots it took are
        # counted as skipped, none lost without a word.
        log = self.path("stopped.csv")
        run_ = subprocess.Popen([PROGRAM, "--board", "sim", "log", log, "--delay", "100ms",
                                 "--duration", "2s"], stderr=subprocess.PIPE, text=True)
        time.sleep(1.45)
        os.kill(run_.pid, signal.SIGSTOP)
        time.sleep(1.2)
        os.kill(run_.pid, signal.SIGCONT)
        self.assertEqual(run_.wait(timeout=30), 0)
        told = run_.stderr.read()
        run_.stderr.close()
        skipped = re.fullmatch(r"ombrax-cli: (\d+) entries skipped: the machine slept or the "
                               r"board answered too slowly\n", told)
        self.assertIsNotNone(skipped, told)
        with open(log, newline="") as file:
            entries = len(list(csv.DictReader(file)))
        self.assertEqual(entries + int(skipped.group(1)), 20, (entries, told))
        # A 2 s stop at 50 ms: one late entry on resume, never several at once.
        log = self.path("burst.csv")
        run_ = subprocess.Popen([PROGRAM, "--board", "sim", "log", log, "--delay", "50ms",
                                 "--duration", "4s"], stderr=subprocess.DEVNULL)
        time.sleep(1)
        os.kill(run_.pid, signal.SIGSTOP)
        time.sleep(2)
        os.kill(run_.pid, signal.SIGCONT)
        self.assertEqual(run_.wait(timeout=30), 0)
        with open(log, newline="") as file:
            stamps = [datetime.datetime.fromisoformat(row["time_utc"])
                      for row in csv.DictReader(file)]
        gaps = [(b - a).total_seconds() for a, b in zip(stamps, stamps[1:])]
        self.assertGreater(max(gaps), 1.5)  # the stop shows
        self.assertGreater(min(gaps), 0.02, gaps)  # and no burst after it

    def test_stats_are_the_figures_of_a_brute_force_pass(self):
        import json
        import statistics
        # Two runs, a gap of 90 s in the first; temperatures on the sensor's 1/32 grid.
        rows = []
        start = datetime.datetime(2027, 1, 2, 9, 0, 0)
        for index in range(40):
            run_number = 1 if index < 25 else 2
            stamp = start + datetime.timedelta(seconds=index + (90 if index >= 10 else 0))
            temperature = round((800 + (index * 7) % 23) / 32, 3)
            rows.append((stamp, temperature, run_number))
        log = self.path("stats.csv")
        with open(log, "w", newline="") as file:
            file.write("time_utc,time_local,temperature_c,register,run\r\n")
            for stamp, temperature, run_number in rows:
                text = stamp.isoformat(timespec="milliseconds")
                file.write(f"{text},{text}+00:00,{temperature},0x0322,"
                           f"2027-01-02T0{run_number}:00:00.000\r\n")

        def figures(chosen):
            values = [t for _, t, _ in chosen]
            gaps = [(b[0] - a[0]).total_seconds() for a, b in zip(chosen, chosen[1:])]
            return {"entries": len(values), "minimum_c": min(values), "maximum_c": max(values),
                    "mean_c": round(statistics.mean(values), 3),
                    "sd_c": round(statistics.stdev(values), 3) if len(values) > 1 else 0,
                    "largest_gap_s": max(gaps, default=0.0)}

        cases = [([], rows), (["--run", "2"], [r for r in rows if r[2] == 2]),
                 (["--from", "2027-01-02 09:00:05", "--to", "2027-01-02 09:01:45"],
                  [r for r in rows if datetime.datetime(2027, 1, 2, 9, 0, 5) <= r[0]
                   <= datetime.datetime(2027, 1, 2, 9, 1, 45)]),
                 (["--from", "2027-01-02 09:00:03", "--to", "2027-01-02 09:00:03"], rows[3:4])]
        for arguments, chosen in cases:
            result = run("stats", log, "--format", "json", *arguments)
            self.assertEqual(result.returncode, 0, result.stderr)
            got = json.loads(result.stdout)["all"]
            for key, value in figures(chosen).items():
                self.assertAlmostEqual(got[key], value, places=3, msg=(arguments, key))
        result = run("stats", log, "--from", "2027-01-03")
        self.assertEqual(result.returncode, 3)
        self.assertIn("no entry of the log is in the part asked for", result.stderr)
        text = run("stats", log).stdout.splitlines()
        self.assertEqual([line.split()[0] for line in text], ["run", "1", "2", "all"])

    def test_watch_csv_reads_back(self):
        result = run("--sim-script", self.script, "watch", "--interval", "0", "--count", "4",
                     "--format", "csv")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = list(csv.DictReader(result.stdout.splitlines()))
        self.assertEqual([float(r["temperature_c"]) for r in rows], [25.062, -0.5, 0.5, 25.062])

    def test_sigint_during_log_leaves_whole_lines_and_status_0(self):
        log = self.path("run.xls")
        for number in (signal.SIGINT, signal.SIGTERM):
            process = subprocess.Popen([PROGRAM, "--sim-script", self.script, "log", log,
                                        "--delay", "0"], stderr=subprocess.PIPE)
            # Signalled once it has written for a while, so mid-run.
            target = size_of(log) + 2000
            deadline = time.monotonic() + 10
            while size_of(log) < target:
                self.assertLess(time.monotonic(), deadline)
                time.sleep(0.01)
            process.send_signal(number)
            self.assertEqual(process.wait(timeout=10), 0)
            self.assertEqual(process.stderr.read(), b"")
            process.stderr.close()
        with open(log, "rb") as file:
            data = file.read()
        self.assertTrue(data.startswith(b"Time\tTemp (\xb0C)\r\n"))
        body = data[16:].replace(b"\r\t\t\tRestart\r\n", b"")
        self.assertTrue(body.endswith(b"\r\n"))
        for line in body.split(b"\r\n")[:-1]:
            self.assertRegex(line, rb"^\d\d:\d\d:\d\d\t( 25\.062|-\.5| \.5)$")

    def test_a_long_wait_ends_at_once_on_sigterm(self):
        process = subprocess.Popen([PROGRAM, "--sim-script", self.script, "watch", "--interval",
                                    "1h"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        first = process.stdout.readline()  # flushed per line: here before the wait
        self.assertIn(b"25.062", first)
        started = time.monotonic()
        process.terminate()
        self.assertEqual(process.wait(timeout=10), 0)
        self.assertLess(time.monotonic() - started, 5)
        process.stdout.close()
        process.stderr.close()

    def test_the_alarms_command_runs_with_its_event_and_never_holds_up_the_readings(self):
        folder = self.path("alarm ü folder")
        os.mkdir(folder)
        recorder = os.path.join(folder, "record it.py")
        record = os.path.join(folder, "events ü.txt")
        with open(recorder, "w") as script:
            script.write("import json, os, sys\n"
                         "with open(sys.argv[1], 'a') as out:\n"
                         "    out.write(json.dumps([sys.argv[2:], {k: v for k, v in "
                         "os.environ.items() if k.startswith('OMBRAX_')}]) + '\\n')\n")
        with open(self.script, "w") as script:
            script.write("0x0322 0x0330 0x0330 0x0322\n")
        command = f"{sys.executable} '{recorder}' \"{record}\" '$HOME' a\\ b"
        result = run("--sim-script", self.script, "watch", "--interval", "10ms", "--count", "4",
                     "--alarm", "above 25.2", "--on-alarm", command)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(len(result.stdout.splitlines()), 4)
        self.assertRegex(result.stderr, r"alarm 'above 25.2' tripped at .*: 25.5 °C\n")
        deadline = time.monotonic() + 20
        while len(lines_of(record)) < 2:
            self.assertLess(time.monotonic(), deadline, lines_of(record))
            time.sleep(0.05)
        import json
        events = sorted((json.loads(line) for line in lines_of(record)),
                        key=lambda event: event[1]["OMBRAX_EVENT"], reverse=True)
        self.assertEqual(events[0][0], ["$HOME", "a b"])  # nothing expanded
        self.assertEqual({k: v for k, v in events[0][1].items() if k != "OMBRAX_TIME"},
                         {"OMBRAX_ALARM": "above 25.2", "OMBRAX_EVENT": "tripped",
                          "OMBRAX_TEMPERATURE_C": "25.5", "OMBRAX_BOARD": "sim"})
        self.assertEqual(events[1][1]["OMBRAX_EVENT"], "cleared")
        self.assertEqual(events[1][1]["OMBRAX_TEMPERATURE_C"], "25.062")
        datetime.datetime.fromisoformat(events[0][1]["OMBRAX_TIME"])

        # A slow command is not waited for (each would take a minute; it writes to standard
        # error, a file here, since a pipe would stay open while it runs); a missing one is told.
        with open(self.script, "w") as script:
            script.write("0x0322 0x0330 loop\n")
        with open(self.path("err.txt"), "w+") as err:
            result = subprocess.run([PROGRAM, "--sim-script", self.script, "watch", "--interval",
                                     "10ms", "--count", "6", "--alarm", "above 25.2",
                                     "--on-alarm", "sleep 60"], stdout=subprocess.PIPE,
                                    stderr=err, text=True, timeout=30)
            err.seek(0)
            said = err.read()
        subprocess.run(["pkill", "-x", "-f", "sleep 60"], check=False)
        self.assertEqual(result.returncode, 0, said)
        self.assertEqual(len(result.stdout.splitlines()), 6)
        self.assertIn("the alarm's command for an earlier event is still running", said)
        result = run("--sim-script", self.script, "watch", "--interval", "10ms", "--count", "2",
                     "--alarm", "above 25.2", "--on-alarm", "no-such-program-of-ombrax x")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("cannot run the alarm's command 'no-such-program-of-ombrax': No such file",
                      result.stderr)

    def test_a_logs_alarms_go_beside_it_and_stats_counts_them(self):
        with open(self.script, "w") as script:
            script.write("0x0322 0x0330 0x0322 0x0330 0x0322 0x0322\n")
        log = self.path("run ü.csv")
        result = run("--sim-script", self.script, "log", log, "--delay", "20ms", "--count", "6",
                     "--alarm", "above 25.2", "--alarm", "below -40")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.path("run ü.events.csv"), newline="") as file:
            events = list(csv.DictReader(file))
        self.assertEqual([(e["alarm"], e["event"], e["temperature_c"]) for e in events],
                         [("above 25.2", "tripped", "25.5"), ("above 25.2", "cleared", "25.062"),
                          ("above 25.2", "tripped", "25.5"), ("above 25.2", "cleared", "25.062")])
        import json
        result = run("stats", log, "--format", "json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertFalse(json.loads(result.stdout)["calibrated"])
        alarms = json.loads(result.stdout)["alarms"]
        self.assertEqual([(a["alarm"], a["trips"]) for a in alarms], [("above 25.2", 2)])
        self.assertGreater(alarms[0]["time_in_alarm_s"], 0)
        text = run("stats", log).stdout.splitlines()
        self.assertEqual(text[-2].split()[:3], ["alarm", "trips", "time"])
        self.assertEqual(text[-1].split()[:3], ["above", "25.2", "2"])

    def test_a_simulated_board_by_name_in_list_read_and_its_log(self):
        listed = run("--board", "sim", "--port", "chamber-a", "list")
        self.assertEqual((listed.returncode, listed.stdout),
                         (0, "chamber-a  simulated board  running  ok\n"))
        scripts = self.path("lab scripts")
        os.mkdir(scripts)
        with open(os.path.join(scripts, "chamber-b"), "w") as script:
            script.write("0x0640\n")
        read = run("--sim-script", scripts, "--port", "chamber-b", "read")
        self.assertEqual(read.returncode, 0, read.stderr)
        self.assertEqual(read.stdout, "640 hex, 1600 dec: 50 \u00b0C\n")
        wrong = run("--board", "sim", "--port", "../x", "read")
        self.assertEqual(wrong.returncode, 2)
        self.assertIn("is no simulated board's name", wrong.stderr)

    def test_default_firmware_is_the_one_beside_the_program(self):
        result = run("--board", "sim", "read")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertRegex(result.stdout, r"^[0-9A-F]+ hex, \d+ dec: -?[\d.]+ °C\n$")


def lines_of(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as file:
        return [line for line in file.read().splitlines() if line]


def size_of(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
