#!/usr/bin/env python3
"""serve under a real Prometheus: a scripted simulated board that reads, fails and recovers,
scraped every second; the query API shows the reading, then the board down with no temperature,
then the recovered reading. promtool lints /metrics and tests the shipped alert rules, which the
same Prometheus loads.

Usage: serve_prometheus_test.py PATH/TO/ombrax-cli PACKAGING/prometheus
Exit 77 (skipped) when Prometheus is not installed.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from local_servers import end, free_port  # noqa: E402

# Half-second reads: 12 s of 25.0625, 8 s of failures, then 25.5 for ever. Prometheus scrapes
# its targets only about 5 s after its start.
SCRIPT = "0x0322 " * 24 + "fail " * 16 + "0x0330\n"
TIMEOUT = 40


def get(url):
    with urllib.request.urlopen(url, timeout=5) as answer:
        return answer.status, answer.headers.get("Content-Type", ""), answer.read().decode()


def query(prometheus, expression):
    """The instant vector of `expression` as {board: value}."""
    _, _, body = get(f"http://{prometheus}/api/v1/query?"
                     + urllib.parse.urlencode({"query": expression}))
    return {sample["metric"].get("board", ""): float(sample["value"][1])
            for sample in json.loads(body)["data"]["result"]}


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

        config = os.path.join(work, "prometheus.yml")
        with open(config, "w") as file:
            file.write("global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                       f"rule_files: ['{rules}']\n"
                       "scrape_configs:\n  - job_name: ombrax\n"
                       f"    static_configs: [{{targets: ['{exporter}']}}]\n")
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
        assert query(prometheus, 'ombrax_build_info') != {}
        wait_for("the board down, its temperature gone",
                 lambda: query(prometheus, up) == {"sim": 0.0}
                 and query(prometheus, temperature) == {}, deadline)
        errors = query(prometheus, 'ombrax_read_errors_total{board="sim",reason="scripted"}')
        assert errors["sim"] >= 1, errors
        wait_for("the recovered reading",
                 lambda: query(prometheus, temperature) == {"sim": 25.5}
                 and query(prometheus, up) == {"sim": 1.0}, deadline)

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
