#!/usr/bin/env python3
"""serve under a real Prometheus: a scripted simulated board that reads, fails and recovers,
scraped every second; the query API shows the reading (every error cause at 0 before the first
error), then the board down with no temperature, then the recovered reading and state; scrapes
go on while 64 idle sockets are held. A keep-alive client (Python's http.client) gets 300 of 300
answers on one connection, pipelined requests each their answer, and the odd requests real
clients send (HEAD, OPTIONS *, an absolute URI, a WebSocket upgrade) a status line. promtool
lints /metrics and tests the shipped alert rules, which the same Prometheus loads.

Usage: serve_prometheus_test.py PATH/TO/ombrax-cli PACKAGING/prometheus
Exit 77 (skipped) when Prometheus is not installed.
"""
import http.client
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from local_servers import end, free_port  # noqa: E402

# Half-second reads: 20 s of 25.0625, 8 s of failures, then 25.5 for ever. Prometheus scrapes
# its targets only about 5 s after its start.
SCRIPT = "0x0322 " * 40 + "fail " * 16 + "0x0330\n"
TIMEOUT = 50


def get(url):
    with urllib.request.urlopen(url, timeout=5) as answer:
        return answer.status, answer.headers.get("Content-Type", ""), answer.read().decode()


def query(prometheus, expression):
    """The instant vector of `expression` as {board: value}."""
    _, _, body = get(f"http://{prometheus}/api/v1/query?"
                     + urllib.parse.urlencode({"query": expression}))
    return {sample["metric"].get("board", ""): float(sample["value"][1])
            for sample in json.loads(body)["data"]["result"]}


def keep_alive_scrapes(exporter, count):
    """`count` scrapes on one kept-alive connection; the answers that came whole."""
    host, port = exporter.rsplit(":", 1)
    connection = http.client.HTTPConnection(host, int(port), timeout=5)
    whole = 0
    for _ in range(count):
        connection.request("GET", "/metrics")
        answer = connection.getresponse()
        body = answer.read()
        whole += answer.status == 200 and len(body) == int(answer.headers["Content-Length"])
    connection.close()
    return whole


def raw_answers(exporter, request):
    """The status lines of the answers to the bytes of `request`, read until the server closes."""
    host, port = exporter.rsplit(":", 1)
    with socket.create_connection((host, int(port)), timeout=5) as connection:
        connection.sendall(request)
        data = b""
        while True:
            part = connection.recv(65536)
            if not part:
                break
            data += part
    return [line.decode() for line in re.findall(rb"HTTP/1\.[01] \d{3} [A-Za-z ]+(?=\r\n)", data)]


def odd_requests(exporter):
    cases = [
        (b"GET /metrics HTTP/1.1\r\nHost: a\r\n\r\nHEAD /metrics HTTP/1.1\r\nHost: a\r\n\r\n"
         b"GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
         ["HTTP/1.1 200 OK"] * 3),
        (b"HEAD /metrics HTTP/1.0\r\n\r\n", ["HTTP/1.0 200 OK"]),
        (b"OPTIONS * HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
         ["HTTP/1.1 204 No Content"]),
        (b"GET http://lab1:8613/metrics HTTP/1.1\r\nHost: lab1\r\nConnection: close\r\n\r\n",
         ["HTTP/1.1 200 OK"]),
        (b"GET /metrics HTTP/1.1\r\nHost: a\r\nUpgrade: websocket\r\nConnection: Upgrade, close"
         b"\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
         ["HTTP/1.1 200 OK"]),
        (b"POST /metrics HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nhi",
         ["HTTP/1.1 405 Method Not Allowed"]),
        (b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", ["HTTP/1.1 505 HTTP Version Not Supported"]),
        (b"\x16\x03\x01\x00\xa5\r\n\r\n", ["HTTP/1.1 400 Bad Request"]),
    ]
    for request, expected in cases:
        got = raw_answers(exporter, request)
        assert got == expected, (request, got)


def wait_for(what, condition, deadline):
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.25)
    raise AssertionError(f"not seen in time: {what}")


def main(cli, packaging):
    if shutil.which("prometheus") is None or shutil.which("promtool") is None:
        print("skipped: prometheus is missing (scripts/install-deps test installs it)")
        sys.exit(77)
    started = time.monotonic()
    deadline = started + TIMEOUT
    work = tempfile.mkdtemp(prefix="ombrax-serve-prometheus-")
    processes = []
    try:
        rules = os.path.join(packaging, "ombrax-alerts.yml")
        tested = subprocess.run(["promtool", "test", "rules",
                                 os.path.join(packaging, "ombrax-alerts.test.yml")],
                                capture_output=True, text=True)
        assert tested.returncode == 0, tested.stdout + tested.stderr
        for config, mode in (("prometheus-agent.yml", "--agent"),
                             ("prometheus-central.yml", "--syntax-only")):
            checked = subprocess.run(["promtool", "check", "config", mode,
                                      os.path.join(packaging, config)],
                                     capture_output=True, text=True)
            assert checked.returncode == 0, checked.stdout + checked.stderr

        script = os.path.join(work, "script.txt")
        with open(script, "w") as file:
            file.write(SCRIPT)
        serve = subprocess.Popen([cli, "--sim-script", script, "serve", "--listen",
                                  "127.0.0.1:0", "--interval", "500ms"],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        processes.append(serve)
        exporter = serve.stdout.readline().strip()
        assert exporter.startswith("127.0.0.1:"), exporter

        # A lab of three simulated boards in one serve: a folder of scripts, one named by port
        # ("b", scripted at 50 °C), the others drifting each on its own.
        lab_scripts = os.path.join(work, "lab scripts")
        os.mkdir(lab_scripts)
        with open(os.path.join(lab_scripts, "b"), "w") as file:
            file.write("0x0640\n")
        lab = subprocess.Popen([cli, "--board", "sim", "--sim-script", lab_scripts, "--port", "a",
                                "--port", "b", "--port", "c", "serve", "--listen",
                                "127.0.0.1:0", "--interval", "500ms"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        processes.append(lab)
        lab_exporter = lab.stdout.readline().strip()
        assert lab_exporter.startswith("127.0.0.1:"), lab_exporter

        config = os.path.join(work, "prometheus.yml")
        with open(config, "w") as file:
            file.write("global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                       f"rule_files: ['{rules}']\n"
                       "scrape_configs:\n  - job_name: ombrax\n"
                       f"    static_configs: [{{targets: ['{exporter}', '{lab_exporter}']}}]\n")
        prometheus = f"127.0.0.1:{free_port()}"
        processes.append(subprocess.Popen(
            ["prometheus", f"--config.file={config}",
             f"--storage.tsdb.path={os.path.join(work, 'data')}",
             f"--web.listen-address={prometheus}"],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "prometheus.log"), "w")))

        # The exporter's own page and its metrics, linted as Prometheus' tools do.
        status, kind, page = get(f"http://{exporter}/")
        assert status == 200 and kind.startswith("text/html") and 'href="/metrics"' in page
        _, _, metrics = get(f"http://{exporter}/metrics")
        lint = subprocess.run(["promtool", "check", "metrics"], input=metrics,
                              capture_output=True, text=True)
        assert lint.returncode == 0 and lint.stdout + lint.stderr == "", lint.stdout + lint.stderr

        def ready():
            try:
                return get(f"http://{prometheus}/-/ready")[0] == 200
            except OSError:
                return False

        wait_for("Prometheus ready", ready, deadline)
        temperature = 'ombrax_temperature_celsius{board="sim"}'
        up = 'ombrax_board_up{board="sim"}'
        wait_for("the first reading in Prometheus",
                 lambda: query(prometheus, temperature) == {"sim": 25.0625}, deadline)
        assert query(prometheus, up) == {"sim": 1.0}
        lab_up = 'ombrax_board_up{board=~"a|b|c"}'
        wait_for("the lab's three boards", lambda: query(prometheus, lab_up) == {
            "a": 1.0, "b": 1.0, "c": 1.0}, deadline)
        # Those three only: no unnamed "sim" beside them.
        assert set(query(prometheus, f'ombrax_board_up{{instance="{lab_exporter}"}}')) == {
            "a", "b", "c"}
        lab_temperatures = query(prometheus, 'ombrax_temperature_celsius{board=~"a|b|c"}')
        assert lab_temperatures["b"] == 50.0, lab_temperatures
        assert abs(lab_temperatures["a"] - 23) < 3 and abs(lab_temperatures["c"] - 23) < 3
        assert lab_temperatures["a"] != lab_temperatures["c"], lab_temperatures
        print(f"a lab of three simulated boards: {lab_temperatures}")
        assert query(prometheus, 'ombrax_build_info') != {}
        # Every cause at 0 before the first error, so that rate() and increase() see the first.
        assert query(prometheus, 'ombrax_read_errors_total{board="sim",reason="scripted"}') == {
            "sim": 0.0}

        # 64 sockets that send nothing (a browser's, a stuck client's): Prometheus scrapes on.
        host, port = exporter.rsplit(":", 1)
        idle = [socket.create_connection((host, int(port))) for _ in range(64)]
        held = time.monotonic()
        answered = []
        for _ in range(20):
            begun = time.monotonic()
            _, _, body = get(f"http://{exporter}/metrics")
            answered.append(time.monotonic() - begun)
        time.sleep(max(0.0, 3.5 - (time.monotonic() - held)))
        samples = query(prometheus, "count_over_time(up[3s]) and min_over_time(up[3s]) == 1")
        assert samples, "a scrape failed while idle sockets were held"
        for connection in idle:
            connection.close()
        answered.sort()
        print(f"/metrics with 64 idle sockets held: median {answered[10] * 1000:.2f} ms, "
              f"slowest {answered[-1] * 1000:.2f} ms")
        whole = keep_alive_scrapes(exporter, 300)
        assert whole == 300, whole
        print(f"a keep-alive client completed {whole} scrapes of 300")
        odd_requests(exporter)
        wait_for("the board down, its temperature gone",
                 lambda: query(prometheus, up) == {"sim": 0.0}
                 and query(prometheus, temperature) == {}, deadline)
        errors = query(prometheus, 'ombrax_read_errors_total{board="sim",reason="scripted"}')
        assert errors["sim"] >= 1, errors
        assert query(prometheus, 'increase(ombrax_read_errors_total{board="sim",'
                                 'reason="scripted"}[1m]) > 0') != {}
        wait_for("the recovered reading",
                 lambda: query(prometheus, temperature) == {"sim": 25.5}
                 and query(prometheus, up) == {"sim": 1.0}, deadline)
        wait_for("the recovered state",
                 lambda: query(prometheus, 'ombrax_board_state{board="sim",state="running"}') == {"sim": 1.0}
                 and query(prometheus, 'ombrax_board_state{board="sim",state="failing"}') == {"sim": 0.0},
                 deadline)

        # Every query of the shipped Grafana dashboard is one Prometheus takes.
        with open(os.path.join(packaging, "grafana-dashboard.json")) as file:
            panels = json.load(file)["panels"]
        for panel in panels:
            for target in panel["targets"]:
                expression = (target["expr"].replace("$instance", ".*")
                              .replace("$__rate_interval", "1m"))
                _, _, body = get(f"http://{prometheus}/api/v1/query?"
                                 + urllib.parse.urlencode({"query": expression}))
                assert json.loads(body)["status"] == "success", (panel["title"], body)
        assert query(prometheus, "ombrax_temperature_celsius") != {}

        os.kill(serve.pid, signal.SIGTERM)
        assert serve.wait(timeout=10) == 0
        told = serve.stderr.read()
        assert told.startswith("ombrax-cli: board sim is up\n"
                               "ombrax-cli: board sim is down (scripted): "), told
        print(f"passed in {time.monotonic() - started:.1f} s")
    finally:
        for process in processes:
            end(process)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
