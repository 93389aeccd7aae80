#!/usr/bin/env python3
"""ombrax-cli on the simulated board, each figure beside its floor measured in the same run:
start-up to the first reading against /bin/true, `watch --interval 0 --format csv` readings a
second and its peak memory, and `log --delay 0` entries a second against the bare
open/write/close loop.

Usage: cli_bench.py BUILD_DIR   (needs -DOMBRAX_BUILD_BENCHMARKS=ON for bare_append_loop)
"""
import os
import subprocess
import sys
import tempfile
import time


def timed(command, repeat=1):
    """Wall seconds for `repeat` runs one after another, and the largest peak RSS (KiB) of them."""
    start = time.perf_counter()
    peak = 0
    for _ in range(repeat):
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            raise SystemExit(f"{command[0]} failed with status {process.returncode}")
        peak = max(peak, usage.ru_maxrss)
    return time.perf_counter() - start, peak


def main():
    build = sys.argv[1]
    cli = os.path.join(build, "bin", "ombrax-cli")
    bare = os.path.join(build, "bin", "bare_append_loop")
    starts = 200
    readings = 200_000
    entries = 100_000

    true_s = timed(["/bin/true"], starts)[0] / starts
    read_s = timed([cli, "--board", "sim", "read"], starts)[0] / starts
    print(f"start-up to first reading: {read_s * 1e3:.2f} ms a run, /bin/true {true_s * 1e3:.2f} ms,"
          f" ratio {read_s / true_s:.1f}")

    watch_s, rss_kib = timed([cli, "--board", "sim", "watch", "--interval", "0", "--format",
                              "csv", "--count", str(readings)])
    print(f"watch --interval 0 --format csv: {readings / watch_s:,.0f} readings/s,"
          f" max RSS {rss_kib / 1024:.2f} MiB")

    with tempfile.TemporaryDirectory(prefix="ombrax_cli_bench_") as folder:
        log_s, _ = timed([cli, "--board", "sim", "log", os.path.join(folder, "log.xls"), "--delay",
                       "0", "--max-lines", str(entries)])
        if os.path.exists(bare):
            bare_s, _ = timed([bare, os.path.join(folder, "bare.xls"), str(entries)])
            print(f"log --delay 0: {entries / log_s:,.0f} entries/s; bare open/write/close"
                  f" {entries / bare_s:,.0f}/s; cost ratio {log_s / bare_s:.2f}")
        else:
            print(f"log --delay 0: {entries / log_s:,.0f} entries/s (build the benchmarks for"
                  " the bare loop beside it)")


if __name__ == "__main__":
    main()
