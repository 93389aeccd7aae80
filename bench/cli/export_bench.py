#!/usr/bin/env python3
"""Figures for the log files at their largest, each beside its floor measured in the same run:
- the check that refuses binary data, over the whole of a 1,000,000-entry log (about 17 MB):
  `log --max-lines 0` on it against the same on an empty log;
- `export` of 1,000,000 entries to a workbook, from the tab-separated log and from a CSV log:
  wall time and peak memory (bounds: 10 s and 200 MiB);
- `export` of 3,000,000 entries from a CSV log, on three sheets, against three times the
  figures of 1,000,000: time and peak memory as ratios.

Usage: export_bench.py BUILD_DIR
"""
import datetime
import os
import subprocess
import sys
import tempfile
import time

ENTRIES = 1_000_000


def run_timed(command, repeat=1):
    """Wall seconds of the fastest of `repeat` runs, and the peak RSS in KiB (GNU time)."""
    best = None
    peak = 0
    for _ in range(repeat):
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", *command],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        seconds = time.perf_counter() - start
        if result.returncode != 0:
            sys.exit(f"{command} failed: {result.stderr}")
        best = seconds if best is None else min(best, seconds)
        peak = max(peak, int(result.stderr.strip().splitlines()[-1]))
    return best, peak


def write_csv(path, entries):
    """An entry a second from 2026-12-01 on, past the month's end."""
    first = datetime.date(2026, 12, 1).toordinal()
    with open(path, "wb") as log:
        log.write(b"time_utc,time_local,temperature_c,register,run\r\n")
        for n in range(entries):
            seconds = n % 86400
            if seconds == 0:
                day = datetime.date.fromordinal(first + n // 86400).isoformat().encode()
            stamp = b"%sT%02d:%02d:%02d.%03d" % (day, seconds // 3600, seconds // 60 % 60,
                                                 seconds % 60, n % 1000)
            log.write(b"%s,%s+00:00,%d.%03d,0x%04X,2026-12-01T00:00:00.000\r\n" % (
                stamp, stamp, 20 + n % 10, n % 1000, (n * 7) & 0x3FFF))


def write_logs(folder):
    tab = os.path.join(folder, "big.xls")
    with open(tab, "wb") as log:
        log.write(b"Time\tTemp (\xb0C)\r\n")
        for n in range(ENTRIES):
            seconds = n % 86400
            log.write(b"%02d:%02d:%02d\t %d.%03d\r\n" % (seconds // 3600, seconds // 60 % 60,
                                                          seconds % 60, 20 + n % 10, n % 1000))
    csv = os.path.join(folder, "big.csv")
    with open(csv, "wb") as log:
        log.write(b"time_utc,time_local,temperature_c,register,run\r\n")
        for n in range(ENTRIES):
            seconds = n % 86400
            stamp = b"2026-12-%02dT%02d:%02d:%02d.%03d" % (14 + n // 86400, seconds // 3600,
                                                          seconds // 60 % 60, seconds % 60,
                                                          n % 1000)
            log.write(b"%s,%s+00:00,%d.%03d,0x%04X,2026-12-14T00:00:00.000\r\n" % (
                stamp, stamp, 20 + n % 10, n % 1000, (n * 7) & 0x3FFF))
    return tab, csv


def main():
    build = sys.argv[1]
    cli = os.path.join(build, "bin", "ombrax-cli")
    with tempfile.TemporaryDirectory(prefix="ombrax_export_bench_") as folder:
        tab, csv = write_logs(folder)
        print(f"logs of {ENTRIES:,} entries: tab {os.path.getsize(tab) / 1e6:.1f} MB, "
              f"CSV {os.path.getsize(csv) / 1e6:.1f} MB")
        empty = os.path.join(folder, "empty.xls")
        open(empty, "wb").close()
        floor, _ = run_timed([cli, "--board", "sim", "log", empty, "--max-lines", "0"], 5)
        checked, _ = run_timed([cli, "--board", "sim", "log", tab, "--max-lines", "0"], 5)
        print(f"refusal check of the whole tab log: {(checked - floor) * 1000:.1f} ms "
              f"(run {checked * 1000:.1f} ms, floor on an empty log {floor * 1000:.1f} ms)")
        for name, log, extra in (("tab", tab, ["--date", "2026-12-14"]), ("CSV", csv, [])):
            out = os.path.join(folder, name + ".xlsx")
            seconds, peak = run_timed([cli, "export", log, out, *extra])
            print(f"export of the {name} log: {seconds:.2f} s, peak {peak / 1024:.1f} MiB, "
                  f"workbook {os.path.getsize(out) / 1e6:.1f} MB (bounds: 10 s, 200 MiB)")
            if name == "CSV":
                one_million = (seconds, peak)
        # Three sheets: the time grows with the entries, the memory does not.
        three = os.path.join(folder, "three.csv")
        write_csv(three, 3 * ENTRIES)
        out = os.path.join(folder, "three.xlsx")
        seconds, peak = run_timed([cli, "export", three, out])
        print(f"export of 3,000,000 CSV entries (three sheets): {seconds:.2f} s, peak "
              f"{peak / 1024:.1f} MiB; ratios to 1,000,000: time {seconds / one_million[0]:.2f} "
              f"(3 would be linear), memory {peak / one_million[1]:.2f}")


if __name__ == "__main__":
    main()
