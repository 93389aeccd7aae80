#!/usr/bin/python3
"""`ombrax-cli serve`, measured from outside on the real program, each figure beside its floor
in the same run:

  latency  /metrics answer times (p50, p99, worst) with 4 emulated USB boards read every 50 ms
           (umockdev; the real libusb), against the same scrapes of a bare floor: Python's own
           http.server answering a fixed text of the same size; and the same scrapes with 64
           idle sockets held open on serve (a browser's, a stuck client's)
  cpu      serve's own CPU (user + system, /proc/<pid>/stat) with the simulated board read
           every second and scraped every second, as a share of one core
  soak     resident memory (VmRSS, VmHWM) of serve reading the simulated board at 20 Hz and
           scraped every second, sampled every minute, with its slope

Usage: serve_bench.py OMBRAX_CLI FIRMWARE [latency|cpu|soak] [seconds]
Default: latency and cpu, 60 s each; soak's default is 3600 s.
"""
import http.server
import re
import statistics
import subprocess
import sys
import threading
import time
import socket

from serve_figures import cpu_seconds, end, memory_kib, on_four_emulated_boards, TICKS


def scrape(address):
    """Seconds from connecting to the whole answer, and its body, over a bare socket: as little
    of the client in the figure as Python allows."""
    host, port = address.rsplit(":", 1)
    started = time.perf_counter()
    with socket.create_connection((host, int(port)), timeout=5) as connection:
        connection.sendall(b"GET /metrics HTTP/1.1\r\nHost: " + address.encode()
                           + b"\r\nConnection: close\r\n\r\n")
        chunks = []
        while chunk := connection.recv(65536):
            chunks.append(chunk)
    took = time.perf_counter() - started
    answer = b"".join(chunks)
    if not answer.startswith(b"HTTP/1.1 200"):
        raise RuntimeError(answer[:200])
    return took, answer.split(b"\r\n\r\n", 1)[1]


def percentiles(times):
    ordered = sorted(times)
    return (statistics.median(ordered) * 1000, ordered[int(len(ordered) * 0.99)] * 1000,
            ordered[-1] * 1000)


def floor_latency(body, count):
    """The same number of scrapes of a fixed text from Python's own HTTP server."""
    class Fixed(http.server.BaseHTTPRequestHandler):
        def do_GET(self):  # noqa: N802
            self.protocol_version = "HTTP/1.1"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Fixed)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    address = f"127.0.0.1:{server.server_address[1]}"
    times = [scrape(address)[0] for _ in range(count)]
    server.shutdown()
    return times


def latency(cli, firmware, seconds):
    if on_four_emulated_boards(__file__, [cli, firmware, "latency", str(seconds)]):
        return
    serve = subprocess.Popen([cli, "--firmware", firmware, "serve", "--listen", "127.0.0.1:0",
                              "--interval", "50ms"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
    address = serve.stdout.readline().strip()
    try:
        time.sleep(3)  # the four boards loaded
        times, body, until = [], b"", time.monotonic() + seconds
        while time.monotonic() < until:
            took, body = scrape(address)
            times.append(took)
            time.sleep(0.01)
        boards = len(set(re.findall(rb'ombrax_board_up\{board="([^"]+)"\} 1', body)))
        reads = sum(float(v) for v in re.findall(rb"ombrax_reads_total\{[^}]*\} (\S+)", body))
        host, port = address.rsplit(":", 1)
        idle = [socket.create_connection((host, int(port))) for _ in range(64)]
        held = [scrape(address)[0] for _ in range(len(times))]
        for connection in idle:
            connection.close()
    finally:
        end(serve)
    floor = floor_latency(body, len(times))
    p50, p99, worst = percentiles(times)
    f50, f99, fworst = percentiles(floor)
    print(f"latency: {len(times)} scrapes of {len(body)} bytes, {boards} boards up, "
          f"{reads:.0f} reads in all")
    print(f"  serve  p50 {p50:.3f} ms  p99 {p99:.3f} ms  worst {worst:.3f} ms")
    print(f"  floor  p50 {f50:.3f} ms  p99 {f99:.3f} ms  worst {fworst:.3f} ms "
          f"(Python's http.server, a fixed text)")
    print(f"  ratio p99 serve/floor {p99 / f99:.2f}")
    h50, h99, hworst = percentiles(held)
    print(f"  serve with 64 idle sockets held: p50 {h50:.3f} ms  p99 {h99:.3f} ms  "
          f"worst {hworst:.3f} ms; ratio p99 held/free {h99 / p99:.2f}")


def cpu(cli, firmware, seconds):
    serve = subprocess.Popen([cli, "--board", "sim", "--firmware", firmware, "serve",
                              "--listen", "127.0.0.1:0", "--interval", "1s"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = serve.stdout.readline().strip()
    sleeper = subprocess.Popen(["sleep", str(seconds + 10)])
    try:
        time.sleep(2)
        before, started = cpu_seconds(serve.pid), time.monotonic()
        floor_before = cpu_seconds(sleeper.pid)
        while time.monotonic() < started + seconds:
            scrape(address)
            time.sleep(1)
        used, wall = cpu_seconds(serve.pid) - before, time.monotonic() - started
        floor = cpu_seconds(sleeper.pid) - floor_before
    finally:
        end(serve)
        sleeper.kill()
    print(f"cpu: {wall:.0f} s, one simulated board read every 1 s and scraped every 1 s")
    print(f"  serve  {used:.2f} s of CPU = {100 * used / wall:.3f} % of a core "
          f"(clock ticks of {1000 / TICKS:.0f} ms)")
    print(f"  floor  {floor:.2f} s (sleep(1), which never runs)")


def soak(cli, firmware, seconds):
    serve = subprocess.Popen([cli, "--board", "sim", "--firmware", firmware, "serve",
                              "--listen", "127.0.0.1:0", "--interval", "50ms"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = serve.stdout.readline().strip()
    samples, started, next_sample = [], time.monotonic(), 0.0
    try:
        while True:
            elapsed = time.monotonic() - started
            if elapsed >= next_sample:
                rss, hwm = memory_kib(serve.pid)
                samples.append((elapsed, rss, hwm))
                print(f"  {elapsed / 60:6.1f} min  VmRSS {rss} KiB  VmHWM {hwm} KiB", flush=True)
                next_sample += 60
            if elapsed >= seconds:
                break
            _, body = scrape(address)
            time.sleep(1)
        reads = re.search(rb'ombrax_reads_total\{board="sim"\} (\S+)', body).group(1).decode()
    finally:
        end(serve)
    first, last = samples[1] if len(samples) > 1 else samples[0], samples[-1]
    slope = (last[1] - first[1]) / max((last[0] - first[0]) / 3600, 1e-9)
    print(f"soak: {seconds / 60:.0f} min at 20 Hz, {reads} readings; VmRSS {last[1]} KiB "
          f"({last[1] / 1024:.1f} MiB), peak {last[2]} KiB; slope after the first minute "
          f"{slope:+.0f} KiB/h")


def main():
    cli, firmware = sys.argv[1], sys.argv[2]
    modes = [sys.argv[3]] if len(sys.argv) > 3 else ["latency", "cpu"]
    for mode in modes:
        seconds = float(sys.argv[4]) if len(sys.argv) > 4 else (3600 if mode == "soak" else 60)
        {"latency": latency, "cpu": cpu, "soak": soak}[mode](cli, firmware, seconds)


if __name__ == "__main__":
    main()
