#!/usr/bin/python3
"""`ombrax-cli serve` on two emulated EZ-USB boards (umockdev, the real libusb), found without
--port: both are loaded and served, each with its own series; when one is unplugged it is
marked down with its temperature gone, while the other keeps reading and /metrics keeps
answering; over MQTT (a real mosquitto, when installed) each board publishes on its own topics.
SIGTERM ends the run with status 0.

Usage: cli_serve_two_boards_test.py OMBRAX_CLI FIRMWARE
Exit 77 (skipped) where umockdev or its Python binding is missing, or in a sanitizer build.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

from cli_two_boards_test import on_emulated_boards, require_emulation

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from local_servers import Mosquitto, end  # noqa: E402

# Runs on the emulated bus: starts serve, scrapes it until the story is told, ends it.
POLLER = r'''
import json, os, re, signal, subprocess, sys, time, urllib.request
cli, firmware, work, broker = sys.argv[1:5]
mqtt = ["--mqtt", broker, "--mqtt-host-id", "lab"] if broker != "-" else []
serve = subprocess.Popen([cli, "--firmware", firmware, "serve", "--listen", "127.0.0.1:0",
                          "--interval", "200ms", *mqtt], stdout=subprocess.PIPE,
                         stderr=open(os.path.join(work, "serve.err"), "w"), text=True)
address = serve.stdout.readline().strip()
seen = []
deadline = time.monotonic() + 40
while time.monotonic() < deadline:
    with urllib.request.urlopen(f"http://{address}/metrics", timeout=5) as answer:
        text = answer.read().decode()
    samples = dict(re.findall(r"^(ombrax_\S+) (\S+)$", text, re.M))
    seen.append(samples)
    right_down = samples.get('ombrax_board_up{board="1-3"}') == "0"
    left_reads = float(samples.get('ombrax_reads_total{board="1-2"}', "0"))
    if right_down and "down_at" not in locals():
        down_at = left_reads
    if right_down and left_reads >= down_at + 5:
        break
    time.sleep(0.1)
serve.send_signal(signal.SIGTERM)
status = serve.wait(timeout=20)
with open(os.path.join(work, "serve.json"), "w") as out:
    json.dump({"status": status, "address": address, "seen": seen}, out)
'''


def start_broker(work):
    """mosquitto on a free loopback port and a subscriber to every topic, when installed."""
    if shutil.which("mosquitto") is None or shutil.which("mosquitto_sub") is None:
        return None, None, None
    broker = Mosquitto(work).start()
    published = os.path.join(work, "published.txt")
    with open(published, "w") as file:
        subscriber = subprocess.Popen(
            ["mosquitto_sub", "-p", str(broker.port), "-v", "-t", "ombrax/#"], stdout=file,
            stderr=subprocess.DEVNULL)
    time.sleep(0.3)
    return broker, subscriber, published


def main(cli, firmware):
    require_emulation(cli)

    work = tempfile.mkdtemp(prefix="ombrax-cli-serve-usb-")
    os.chmod(work, 0o755)
    try:
        poller = os.path.join(work, "poller.py")
        with open(poller, "w") as file:
            file.write(POLLER)
        broker, subscriber, published = start_broker(work)
        try:
            on_emulated_boards(work, ["port=1-2,words=0322,back_ms=300",
                                      "port=1-3,words=3FF0,back_ms=300,fault=unplug@4"],
                               f'/usr/bin/python3 "{poller}" "{cli}" "{firmware}" "{work}" '
                               f'"{broker.address if broker else "-"}"')
        finally:
            end(subscriber)
            if broker:
                broker.stop()
        with open(os.path.join(work, "serve.json")) as file:
            result = json.load(file)
        with open(os.path.join(work, "serve.err")) as file:
            told = file.read()
        seen, last = result["seen"], result["seen"][-1] if result["seen"] else {}
        failures = []

        def check(condition, what):
            if not condition:
                failures.append(f"{what}\n  told: {told!r}\n  last scrape: {last!r}")

        check(result["status"] == 0, f"serve ended by SIGTERM with status {result['status']}")
        check(result["address"].startswith("127.0.0.1:"), "the bound address printed")
        check(any(s.get('ombrax_temperature_celsius{board="1-2"}') == "25.0625"
                  and s.get('ombrax_temperature_celsius{board="1-3"}') == "-0.5" for s in seen),
              "both boards served at once, each with its own reading")
        check(last.get('ombrax_board_up{board="1-3"}') == "0"
              and 'ombrax_temperature_celsius{board="1-3"}' not in last,
              "the unplugged board down, its temperature gone")
        check(last.get('ombrax_read_errors_total{board="1-3",reason="disconnected"}') is not None
              or last.get('ombrax_read_errors_total{board="1-3",reason="absent"}') is not None,
              "the unplugged board's errors counted by cause")
        check(last.get('ombrax_board_up{board="1-2"}') == "1"
              and last.get('ombrax_temperature_celsius{board="1-2"}') == "25.0625",
              "the other board still up and reading")
        check("ombrax-cli: board 1-3 is down" in told, "the unplugged board told as down")
        if broker:
            with open(published) as file:
                topics = [line.split(" ", 1) for line in file.read().splitlines()]
            readings = {board: [json.loads(p) for t, p in topics if t == f"ombrax/lab/{board}/reading"]
                        for board in ("1-2", "1-3")}
            check(readings["1-2"] and all(r["temperature_c"] == 25.0625 and r["board"] == "1-2"
                                          for r in readings["1-2"])
                  and [r["seq"] for r in readings["1-2"]] == list(range(1, len(readings["1-2"]) + 1)),
                  f"MQTT: the left board's readings on its own topic, in order ({readings['1-2'][:3]})")
            check(readings["1-3"] and all(r["temperature_c"] == -0.5 for r in readings["1-3"]),
                  f"MQTT: the right board's readings on its own topic ({readings['1-3'][:3]})")
            check(["ombrax/lab/1-3/status", '{"state":"down","fault":"disconnected"}'] in topics,
                  "MQTT: the unplugged board's status down")
        for failure in failures:
            print("FAIL: " + failure)
        if not failures:
            print(f"serve read two emulated boards; one unplugged, the other read on "
                  f"({len(seen)} scrapes); it told:\n{told}")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
