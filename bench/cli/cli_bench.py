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
    """Wall seconds for `repeat` runs one after another."""
    start = time.perf_counter()
    for _ in range(repeat):
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def peak_rss_kib(command):
    """The program's own peak RSS, through GNU time: a child forked from this Python process
    would count Python's pages from before its exec."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *command], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.strip().splitlines()[-1])


def main():
    build = sys.argv[1]
    cli = os.path.join(build, "bin", "ombrax-cli")
    bare = os.path.join(build, "bin", "bare_append_loop")
    starts = 200
    readings = 200_000
    entries = 100_000

    true_s = timed(["/bin/true"], starts) / starts
    read_s = timed([cli, "--board", "sim", "read"], starts) / starts
    print(f"start-up to first reading: {read_s * 1e3:.2f} ms a run, /bin/true {true_s * 1e3:.2f} ms,"
          f" ratio {read_s / true_s:.1f}")

    watch = [cli, "--board", "sim", "watch", "--interval", "0", "--format", "csv", "--count",
             str(readings)]
    watch_s = timed(watch)
    print(f"watch --interval 0 --format csv: {readings / watch_s:,.0f} readings/s,"
          f" max RSS {peak_rss_kib(watch) / 1024:.2f} MiB"
          f" (/bin/true {peak_rss_kib(['/bin/true']) / 1024:.2f} MiB)")

    with tempfile.TemporaryDirectory(prefix="ombrax_cli_bench_") as folder:
        log_s = timed([cli, "--board", "sim", "log", os.path.join(folder, "log.xls"), "--delay",
                       "0", "--max-lines", str(entries)])
        if os.path.exists(bare):
            bare_s = timed([bare, os.path.join(folder, "bare.xls"), str(entries)])
            print(f"log --delay 0: {entries / log_s:,.0f} entries/s; bare open/write/close"
                  f" {entries / bare_s:,.0f}/s; cost ratio {log_s / bare_s:.2f}")
        else:
            print(f"log --delay 0: {entries / log_s:,.0f} entries/s (build the benchmarks for"
                  " the bare loop beside it)")


if __name__ == "__main__":
    main()
