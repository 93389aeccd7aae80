#!/usr/bin/env python3
"""`log --sample`: the CPU of a log that reads the simulated board every 50 ms and writes one
summary a second, against a log that writes every 50 ms reading as an entry, in the same run.

Usage: sample_bench.py BUILD_DIR [seconds]
"""
import os
import subprocess
import sys
import tempfile


def cpu_seconds(command):
    """User + system CPU seconds of the command (GNU time)."""
    result = subprocess.run(["/usr/bin/time", "-f", "%U %S", *command],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"{command} failed: {result.stderr}")
    user, system = result.stderr.strip().splitlines()[-1].split()
    return float(user) + float(system)


def main():
    build = sys.argv[1]
    seconds = sys.argv[2] if len(sys.argv) > 2 else "20"
    cli = os.path.join(build, "bin", "ombrax-cli")
    with tempfile.TemporaryDirectory(prefix="ombrax_sample_bench_") as folder:
        sampled = cpu_seconds([cli, "--board", "sim", "log", os.path.join(folder, "s.csv"),
                               "--sample", "50ms", "--delay", "1s", "--duration", seconds])
        every = cpu_seconds([cli, "--board", "sim", "log", os.path.join(folder, "e.csv"),
                             "--delay", "50ms", "--duration", seconds])
    print(f"{seconds} s of reads every 50 ms: --sample 50ms --delay 1s {sampled:.3f} s CPU, "
          f"--delay 50ms {every:.3f} s CPU; ratio {sampled / every:.2f}")


if __name__ == "__main__":
    main()
