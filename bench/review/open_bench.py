#!/usr/bin/env python3
"""The log viewer against Kst 2 (Debian's kst) on the same million readings, in one run: the time
from start to the first frame drawn into a picture (read, plot, render, exit) and the peak
memory, for a CSV log and a tab-separated log, and the viewer's empty window for its floor; at a
million and at five million readings.

Kst's ASCII reader splits on white space, so it gets the same readings as seconds and degrees
separated by a space: what each program reads is its own format of one series. Both run on
Qt's offscreen platform and write a PNG of their window.

Usage: open_bench.py BUILD_DIR [entries[,entries...]] [repeats]
       (default: 1,000,000 and 5,000,000 entries, 9 runs of each program, interleaved)
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def measured(command):
    """Wall seconds and peak resident memory (MiB) of the command."""
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    environment.setdefault("XDG_RUNTIME_DIR", tempfile.gettempdir())
    started = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               env=environment)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - started
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command} failed: {process.stderr.read().decode()}")
    return seconds, usage.ru_maxrss / 1024.0


def best_of(command, repeats):
    runs = [measured(command) for _ in range(repeats)]
    return statistics.median(r[0] for r in runs), max(r[1] for r in runs)


def write_logs(folder, entries):
    """One reading a second from 2027-01-02 10:00:00 local (09:00 UTC): the CSV log, the tab
    log and Kst's columns of the same readings."""
    csv_path = os.path.join(folder, "log.csv")
    tab_path = os.path.join(folder, "log.xls")
    kst_path = os.path.join(folder, "log.txt")
    start = 1798880400  # 2027-01-02T09:00:00Z
    with open(csv_path, "w", newline="") as csv_log, \
            open(tab_path, "w", newline="", encoding="cp1252") as tab_log, \
            open(kst_path, "w") as kst:
        csv_log.write("time_utc,time_local,temperature_c,register,run\r\n")
        tab_log.write("Time\tTemp (\u00b0C)\r\n")
        run = time.strftime("%Y-%m-%dT%H:%M:%S.000", time.gmtime(start))
        for index in range(entries):
            thirty_seconds = 800 + (index * 7919) % 97 - 48 + (index // 3600) % 24 * 3
            celsius = thirty_seconds / 32.0
            utc = time.gmtime(start + index)
            local = time.gmtime(start + index + 3600)
            csv_log.write(f"{time.strftime('%Y-%m-%dT%H:%M:%S', utc)}.000,"
                          f"{time.strftime('%Y-%m-%dT%H:%M:%S', local)}.000+01:00,"
                          f"{celsius:.3f},0x{(thirty_seconds * 8) & 0xFFFF:04X},{run}\r\n")
            tab_log.write(f"{time.strftime('%H:%M:%S', local)}\t{celsius:7.3f}\r\n")
            kst.write(f"{index} {celsius:.3f}\n")
    return csv_path, tab_path, kst_path


def main():
    build = sys.argv[1]
    sizes = [int(n) for n in sys.argv[2].split(",")] if len(sys.argv) > 2 else [1_000_000,
                                                                             5_000_000]
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 9
    viewer = os.path.join(build, "bin", "ombrax-view")
    kst = shutil.which("kst2")
    # Kst draws its picture at 1280x960: the viewer draws at the same size.
    size = ["--size", "1280x960"]
    for entries in sizes:
        with tempfile.TemporaryDirectory(prefix="ombrax_open_bench_") as folder:
            csv_path, tab_path, kst_path = write_logs(folder, entries)
            tiny = os.path.join(folder, "tiny.csv")
            with open(csv_path, newline="") as full, open(tiny, "w", newline="") as out:
                out.write(full.readline() + full.readline())
            picture = os.path.join(folder, "out.png")
            days = sorted({time.strftime("%Y-%m-%d", time.gmtime(1798884000 + i))
                           for i in range(0, entries, 3600)})
            # The tab log is one run: its date is that of its first entry.
            rows = [("empty viewer (one entry)", [viewer, *size, "--render", picture, tiny]),
                    ("viewer, CSV log", [viewer, *size, "--render", picture, csv_path]),
                    ("viewer, tab log",
                     [viewer, *size, "--render", picture, "--date", days[0], tab_path])]
            if kst:
                rows.append(("Kst 2, whitespace columns",
                             [kst, kst_path, "-x", "1", "-y", "2", "--png", picture]))
            # Interleaved, so that what the machine does meanwhile falls on every program alike.
            runs = {name: [] for name, _ in rows}
            for _ in range(repeats):
                for name, command in rows:
                    runs[name].append(measured(command))
            results = {name: (statistics.median(r[0] for r in measures),
                              max(r[1] for r in measures))
                       for name, measures in runs.items()}
        print(f"{entries:,} entries, median of {repeats} interleaved runs, to the first frame "
              f"in a 1280x960 picture:")
        for name, (seconds, mib) in results.items():
            print(f"  {name:28} {seconds:6.3f} s  peak {mib:6.1f} MiB")
        floor = results["empty viewer (one entry)"][1]
        for name in ("viewer, CSV log", "viewer, tab log"):
            seconds, mib = results[name]
            line = f"  {name}: {mib - floor:.1f} MiB above the empty viewer"
            if kst:
                kst_seconds, kst_mib = results["Kst 2, whitespace columns"]
                line += (f"; {seconds / kst_seconds:.2f}x Kst's time, "
                         f"{mib / kst_mib:.2f}x its memory")
            print(line)
        if not kst:
            print("  (kst2 not installed: Debian's kst)")


if __name__ == "__main__":
    main()
