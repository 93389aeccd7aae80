#!/usr/bin/python3
"""`ombrax-cli serve --mqtt` against a real mosquitto on loopback, measured from outside:

  rate   4 emulated USB boards (umockdev, the real libusb) read at 20 Hz for a while: every
         reading received, in order (count and seq per board), and serve's own CPU as a share of
         one core, beside the broker's; then the same boards served without MQTT (the floor: the
         reads, whose USB requests umockdev's preload library answers inside serve's process),
         and the simulated board at 20 Hz with and without MQTT (no USB at all)
  away   the simulated board at 20 Hz; the broker stopped for a while and started again: how soon
         serve publishes again, the dropped count it tells against the gap in seq, and its
         memory before and after

Usage: serve_mqtt_bench.py OMBRAX_CLI FIRMWARE [rate|away] [seconds]
Defaults: both; rate 600 s, away 30 s.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

from serve_figures import Mosquitto, cpu_seconds, end, memory_kib, on_four_emulated_boards


class Subscriber:
    """mosquitto_sub on every reading; the lines kept as they come."""

    def __init__(self, port):
        self.process = subprocess.Popen(
            ["mosquitto_sub", "-p", str(port), "-v", "-t", "ombrax/+/+/reading"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.lines = []
        threading.Thread(target=lambda: self.lines.extend(self.process.stdout),
                         daemon=True).start()
        time.sleep(0.3)

    def stop(self):
        time.sleep(0.5)
        end(self.process)
        return [json.loads(line.split(" ", 1)[1]) for line in self.lines]


def share_of(command, seconds, settle=2):
    """The CPU of `command` over `seconds`, after `settle`, as a percentage of one core."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(settle)
        before, started = cpu_seconds(process.pid), time.monotonic()
        time.sleep(seconds)
        return 100 * (cpu_seconds(process.pid) - before) / (time.monotonic() - started)
    finally:
        end(process)


def rate(cli, firmware, seconds):
    if on_four_emulated_boards(__file__, [cli, firmware, "rate", str(seconds)]):
        return
    work = tempfile.mkdtemp(prefix="ombrax-mqtt-bench-")
    os.chmod(work, 0o755)
    broker = Mosquitto(work).start()
    subscriber = Subscriber(broker.port)
    serve = subprocess.Popen([cli, "--firmware", firmware, "serve", "--mqtt", broker.address,
                              "--mqtt-host-id", "bench", "--interval", "50ms"],
                             stderr=subprocess.PIPE, text=True)
    try:
        time.sleep(3)  # the four boards loaded
        serve_before, broker_before = cpu_seconds(serve.pid), cpu_seconds(broker.process.pid)
        started = time.monotonic()
        time.sleep(seconds)
        wall = time.monotonic() - started
        serve_cpu = cpu_seconds(serve.pid) - serve_before
        broker_cpu = cpu_seconds(broker.process.pid) - broker_before
    finally:
        end(serve)
        readings = subscriber.stop()
        broker.stop()
    by_board = {}
    for reading in readings:
        by_board.setdefault(reading["board"], []).append(reading["seq"])
    print(f"rate: 4 boards at 20 Hz for {wall:.0f} s")
    for board, seqs in sorted(by_board.items()):
        in_order = seqs == list(range(1, len(seqs) + 1))
        print(f"  board {board}: {len(seqs)} readings received, seq 1..{seqs[-1]}, "
              f"{'in order, none missing' if in_order else 'GAPS OR DISORDER'}")
    print(f"  serve  {100 * serve_cpu / wall:.2f} % of a core ({serve_cpu:.2f} s of CPU)")
    print(f"  broker {100 * broker_cpu / wall:.2f} % of a core (mosquitto, beside it)")
    floor_seconds = min(seconds, 120)
    floor = share_of([cli, "--firmware", firmware, "serve", "--listen", "127.0.0.1:0",
                      "--interval", "50ms"], floor_seconds, settle=3)
    print(f"  floor  {floor:.2f} % of a core: the same boards without MQTT ({floor_seconds:.0f} s)")
    print(f"  MQTT's own share for 4 boards: {100 * serve_cpu / wall - floor:.2f} % of a core")
    broker.start()
    try:
        sim = [cli, "--board", "sim", "--firmware", firmware, "serve", "--interval", "50ms"]
        with_mqtt = share_of(sim + ["--mqtt", broker.address], floor_seconds)
        without = share_of(sim + ["--listen", "127.0.0.1:0"], floor_seconds)
    finally:
        broker.stop()
    print(f"  one simulated board at 20 Hz: {with_mqtt:.2f} % with MQTT, {without:.2f} % "
          f"without ({floor_seconds:.0f} s each)")


def away(cli, firmware, seconds):
    work = tempfile.mkdtemp(prefix="ombrax-mqtt-bench-")
    os.chmod(work, 0o755)
    broker = Mosquitto(work).start()
    serve = subprocess.Popen([cli, "--board", "sim", "--firmware", firmware, "serve", "--mqtt",
                              broker.address, "--mqtt-host-id", "bench", "--interval",
                              "50ms"], stderr=subprocess.PIPE, text=True)
    told = []
    threading.Thread(target=lambda: told.extend(serve.stderr), daemon=True).start()
    try:
        time.sleep(2)
        before = Subscriber(broker.port)
        time.sleep(3)
        rss_before = memory_kib(serve.pid)[0]
        broker.stop()
        first = before.stop()
        time.sleep(seconds)
        broker.start()
        back = time.monotonic()
        after = Subscriber(broker.port)
        while not after.lines and time.monotonic() < back + 30:
            time.sleep(0.01)
        again = time.monotonic() - back
        time.sleep(3)
        rss_after = memory_kib(serve.pid)[0]
        second = after.stop()
    finally:
        end(serve)
        broker.stop()
    line = next((t for t in told if "is back;" in t), "")
    dropped = int(re.search(r"; (\d+) readings were dropped", line).group(1)) if line else -1
    gap = second[0]["seq"] - first[-1]["seq"] - 1
    print(f"away: the broker stopped for {seconds:.0f} s, the simulated board read at 20 Hz")
    print(f"  publishing again {again:.2f} s after the broker was back")
    print(f"  dropped, as serve told it: {dropped}; readings missing between the last seq before "
          f"({first[-1]['seq']}) and the first after ({second[0]['seq']}): {gap}")
    print(f"  serve's memory: VmRSS {rss_before} KiB before, {rss_after} KiB after")


def main():
    cli, firmware = sys.argv[1], sys.argv[2]
    modes = [sys.argv[3]] if len(sys.argv) > 3 else ["rate", "away"]
    for mode in modes:
        seconds = float(sys.argv[4]) if len(sys.argv) > 4 else (600 if mode == "rate" else 30)
        {"rate": rate, "away": away}[mode](cli, firmware, seconds)


if __name__ == "__main__":
    main()
