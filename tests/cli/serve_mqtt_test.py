#!/usr/bin/env python3
"""serve over MQTT, against a real mosquitto broker on loopback: 100 readings of a scripted
simulated board arrive in order with their exact values; the retained machine status, board
status and Home Assistant config are there after the run; the last will arrives when serve stops
answering; a broker stopped and started again: serve reconnects and counts what it dropped, the
HTTP side answering all along; a broker that comes up only after serve is connected to;
a broker that answers "server unavailable" is told once, as refused; the states go retained at
QoS 1, and a clean exit leaves the machine offline, each board's status "stopped" and (with the
clean-up) no discovery config; the last will stays retained; credentials the broker refuses end
serve with status 1, and a credentials file others can read is refused.

Usage: serve_mqtt_test.py PATH/TO/ombrax-cli
Exit 77 (skipped) when mosquitto is not installed.
"""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from local_servers import Mosquitto, end, free_port  # noqa: E402

HOST_ID = "lab"
CLI = None


def subscribe(port, topics, count, seconds, retained_only=False, login=()):
    """Starts mosquitto_sub for `count` messages (topic and payload a line) within `seconds`."""
    command = ["mosquitto_sub", "-p", str(port), "-v", "-C", str(count), "-W", str(seconds)]
    if login:
        command += ["-u", login[0], "-P", login[1]]
    for topic in topics:
        command += ["-t", topic]
    if retained_only:
        command.append("--retained-only")
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)


def messages(subscriber):
    out, _ = subscriber.communicate(timeout=60)
    return [tuple(line.split(" ", 1)) for line in out.splitlines()]


def serve(*arguments, script=None):
    command = [CLI]
    if script:
        command += ["--sim-script", script]
    else:
        command += ["--board", "sim"]
    return subprocess.Popen(command + ["serve", "--mqtt-host-id", HOST_ID, *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def await_status(port, value, seconds=10, login=()):
    """Waits until the machine's retained status is `value`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        got = messages(subscribe(port, [f"ombrax/{HOST_ID}/status"], 1, 1, retained_only=True,
                                 login=login))
        if got == [(f"ombrax/{HOST_ID}/status", value)]:
            return
        time.sleep(0.1)
    raise AssertionError(f"the status never became {value}")


def hundred_readings_in_order(work, broker):
    words = [0x0300 + i for i in range(100)]
    script = os.path.join(work, "hundred.txt")
    with open(script, "w") as file:
        file.write(" ".join(f"0x{w:04X}" for w in words) + "\n")
    readings = subscribe(broker.port, [f"ombrax/{HOST_ID}/sim/reading"], 100, 30)
    time.sleep(0.3)  # subscribed before the first reading
    server = serve("--mqtt", f"127.0.0.1:{broker.port}", "--interval", "20ms",
                   "--mqtt-discovery", script=script)
    got = messages(readings)
    os.kill(server.pid, signal.SIGTERM)
    assert server.wait(timeout=10) == 0
    assert len(got) == 100, len(got)
    for seq, ((topic, payload), word) in enumerate(zip(got, words), start=1):
        reading = json.loads(payload)
        assert reading["seq"] == seq, (seq, reading)
        assert reading["temperature_c"] == word / 32, reading  # exact
        assert reading["register"] == f"0x{word:04X}" and reading["board"] == "sim", reading
        assert re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z", reading["time"]), reading

    retained = dict(messages(subscribe(broker.port, ["ombrax/#", "homeassistant/#"], 3, 5,
                                       retained_only=True)))
    assert retained[f"ombrax/{HOST_ID}/status"] == "offline", retained
    assert json.loads(retained[f"ombrax/{HOST_ID}/sim/status"]) == {"state": "down",
                                                                   "fault": "stopped"}, retained
    config = json.loads(retained[f"homeassistant/sensor/ombrax_{HOST_ID}_sim/config"])
    assert config["device_class"] == "temperature" and config["unit_of_measurement"] == "°C"
    assert config["state_topic"] == f"ombrax/{HOST_ID}/sim/reading", config


def last_will_after_a_stop(broker):
    server = serve("--mqtt", f"127.0.0.1:{broker.port}", "--mqtt-keepalive", "5s")
    try:
        await_status(broker.port, "online")
        watcher = subscribe(broker.port, [f"ombrax/{HOST_ID}/status"], 2, 20)
        time.sleep(0.3)
        os.kill(server.pid, signal.SIGSTOP)
        stopped = time.monotonic()
        statuses = [payload for _, payload in messages(watcher)]
        took = time.monotonic() - stopped
        assert statuses == ["online", "offline"], statuses
        await_status(broker.port, "offline", seconds=2)  # the will is retained
        print(f"the last will arrived {took:.1f} s after serve stopped answering")
    finally:
        end(server)


def broker_away_and_back(work, broker):
    server = serve("--mqtt", f"127.0.0.1:{broker.port}", "--listen", "127.0.0.1:0",
                   "--interval", "50ms")
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(server.stderr), daemon=True)
    reader.start()
    try:
        address = server.stdout.readline().strip()

        def metric(name):
            with urllib.request.urlopen(f"http://{address}/metrics", timeout=2) as answer:
                text = answer.read().decode()
            found = re.search(rf"^{name} (\S+)$", text, re.M)
            return float(found.group(1)) if found else None

        time.sleep(1)
        assert metric("ombrax_mqtt_connected") == 1
        broker.stop()
        away = time.monotonic()
        while time.monotonic() < away + 3:  # the HTTP side answers all along
            assert metric('ombrax_board_up{board="sim"}') == 1
            time.sleep(0.1)
        assert metric("ombrax_mqtt_connected") == 0
        assert metric("ombrax_mqtt_dropped_readings_total") > 0
        broker.start()
        back = time.monotonic()
        readings = subscribe(broker.port, [f"ombrax/{HOST_ID}/sim/reading"], 5, 15)
        deadline = back + 15
        while time.monotonic() < deadline and not any("is back;" in line for line in lines):
            time.sleep(0.1)
        told = [line for line in lines if "is back;" in line]
        assert told, lines
        counted = re.search(r"; (\d+) readings were dropped", told[0])
        assert counted, told
        dropped = int(counted.group(1))
        assert dropped > 0 and metric("ombrax_mqtt_dropped_readings_total") == dropped, (
            told, metric("ombrax_mqtt_dropped_readings_total"))
        assert len(messages(readings)) == 5
        print(f"the broker was away {back - away:.1f} s; serve was back after "
              f"{time.monotonic() - back:.1f} s at most and counted {dropped} readings dropped")
    finally:
        end(server)


def broker_up_after_serve(work):
    port = free_port()
    server = serve("--mqtt", f"127.0.0.1:{port}", "--interval", "100ms", "--mqtt-version", "5",
                   "--mqtt-client-id", "ombrax-test")
    try:
        time.sleep(1.5)  # serve has found no broker
        broker = Mosquitto(work, port).start()
        try:
            await_status(port, "online", seconds=10)
        finally:
            broker.stop()
    finally:
        end(server)
    told = server.stderr.read()
    assert f"cannot reach the MQTT broker 127.0.0.1:{port} (Connection refused)" in told, told
    assert "is back; " in told, told


def states_at_qos_1_and_a_clean_exit(broker):
    topics = [f"ombrax/{HOST_ID}/status", f"ombrax/{HOST_ID}/sim/status", "ha/sensor/+/config"]
    server = serve("--mqtt", f"127.0.0.1:{broker.port}", "--mqtt-discovery",
                   "--mqtt-discovery-cleanup", "--mqtt-discovery-prefix", "ha")
    try:
        await_status(broker.port, "online")
        command = ["mosquitto_sub", "-p", str(broker.port), "-q", "1", "-F", "%t %q %r", "-C",
                   "3", "-W", "5", "--retained-only"]
        for topic in topics:
            command += ["-t", topic]
        got = subprocess.run(command, capture_output=True, text=True).stdout.split("\n")
        assert sorted(line.split(" ", 1)[1] for line in got if line) == ["1 1"] * 3, got
    finally:
        os.kill(server.pid, signal.SIGTERM)
        try:
            status = server.wait(timeout=10)
        finally:
            end(server)  # by its PID, should it not have ended
    assert status == 0, status
    left = dict(messages(subscribe(broker.port, topics, 3, 2, retained_only=True)))
    assert left == {f"ombrax/{HOST_ID}/status": "offline",
                    f"ombrax/{HOST_ID}/sim/status": '{"state":"down","fault":"stopped"}'}, left


def alarms_retained_with_their_sensors_and_metrics(work, broker):
    """Each alarm's state retained on the board's topics, a binary sensor on the board's device
    for each, its series in the metrics; the sensors go with the others at clean-up."""
    script = os.path.join(work, "warm.txt")
    with open(script, "w") as file:
        file.write("0x0322 loop\n")  # 25.0625 °C
    port = free_port()
    server = serve("--mqtt", f"127.0.0.1:{broker.port}", "--mqtt-discovery",
                   "--mqtt-discovery-cleanup", "--mqtt-discovery-prefix", "ha",
                   "--listen", f"127.0.0.1:{port}", "--interval", "50ms",
                   "--alarm", "above 20", "--alarm", "outside -5..30 for 10s", script=script)
    above = f"ombrax/{HOST_ID}/sim/alarm/above_20"
    outside = f"ombrax/{HOST_ID}/sim/alarm/outside_m5pp30_for_10s"
    sensor = f"ha/binary_sensor/ombrax_{HOST_ID}_sim_alarm_above_20/config"
    try:
        deadline = time.monotonic() + 10
        retained = {}
        while time.monotonic() < deadline:
            retained = dict(messages(subscribe(broker.port, [f"ombrax/{HOST_ID}/sim/alarm/+",
                                                             "ha/#"], 4, 2, retained_only=True)))
            if json.loads(retained.get(above, "{}")).get("state") == "on" and sensor in retained:
                break
            time.sleep(0.1)
        assert json.loads(retained[above]) == {"alarm": "above 20", "state": "on"}, retained
        assert json.loads(retained[outside]) == {"alarm": "outside -5..30 for 10s",
                                                 "state": "off"}, retained
        config = json.loads(retained[sensor])
        temperature = json.loads(retained[f"ha/sensor/ombrax_{HOST_ID}_sim/config"])
        assert config["device_class"] == "problem" and config["state_topic"] == above, config
        assert config["device"]["identifiers"] == temperature["device"]["identifiers"], config
        metrics = urllib.request.urlopen(f"http://127.0.0.1:{port}/metrics", timeout=5).read()
        text = metrics.decode()
        assert 'ombrax_alarm_active{alarm="above 20",board="sim"} 1' in text, text
        assert 'ombrax_alarm_trips_total{alarm="above 20",board="sim"} 1' in text, text
        assert 'ombrax_alarm_trips_total{alarm="outside -5..30 for 10s",board="sim"} 0' in text
    finally:
        os.kill(server.pid, signal.SIGTERM)
        try:
            status = server.wait(timeout=10)
        finally:
            end(server)
    assert status == 0, status
    told = server.stderr.read()
    assert "alarm 'above 20' tripped at " in told, told
    left = dict(messages(subscribe(broker.port, ["ha/#"], 1, 2, retained_only=True)))
    assert left == {}, left


def unavailable_broker_told_once(work):
    """A broker that answers every CONNECT with CONNACK 3 (server unavailable)."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    port = listener.getsockname()[1]
    attempts = []

    def answer():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            with connection:
                connection.settimeout(2)
                try:
                    if connection.recv(1024)[:1] == b"\x10":  # CONNECT
                        attempts.append(time.monotonic())
                        connection.sendall(b"\x20\x02\x00\x03")
                        connection.recv(1024)
                except OSError:
                    pass

    threading.Thread(target=answer, daemon=True).start()
    server = serve("--mqtt", f"127.0.0.1:{port}")
    try:
        deadline = time.monotonic() + 15
        while len(attempts) < 3 and time.monotonic() < deadline:
            time.sleep(0.1)
    finally:
        end(server)
        listener.close()
    told = server.stderr.read()
    assert len(attempts) >= 3, attempts  # tried again
    assert told.count("refused the connection") == 1 and "away" not in told, told
    assert "; trying again" in told, told


def default_ports_and_keepalive_bounds(work):
    for extra, port in (([], 1883), (["--mqtt-cafile", "/etc/hostname"], 8883)):
        with socket.socket() as probe:
            if probe.connect_ex(("127.0.0.1", port)) == 0:
                print(f"port {port} is in use here: its cause line not tested")
                continue
        server = serve("--mqtt", "127.0.0.1", *extra)
        try:
            time.sleep(1)
        finally:
            end(server)
        told = server.stderr.read()
        assert f"the MQTT broker 127.0.0.1:{port}" in told or f"broker 127.0.0.1:{port} " in told, \
            told
    for keepalive in ("65536", "1d", "4s"):
        refused = subprocess.run([CLI, "--board", "sim", "serve", "--mqtt", "127.0.0.1",
                                  "--mqtt-keepalive", keepalive], capture_output=True, text=True)
        assert refused.returncode == 2 and "--mqtt-keepalive" in refused.stderr, (
            keepalive, refused.returncode, refused.stderr)


def credentials(work):
    port = free_port()
    passwords = os.path.join(work, "passwords")
    subprocess.run(["mosquitto_passwd", "-b", "-c", passwords, "lab", "right"], check=True)
    os.chmod(passwords, 0o644)
    broker = Mosquitto(work, port, f"password_file {passwords}\n", anonymous=False).start()
    try:
        def run_with(content, mode):
            path = os.path.join(work, "credentials")
            with open(path, "w") as file:
                file.write(content)
            os.chmod(path, mode)
            server = serve("--mqtt", f"127.0.0.1:{port}", "--mqtt-credentials", path)
            try:
                return server.wait(timeout=15), server.stderr.read()
            except subprocess.TimeoutExpired:
                end(server)
                return None, server.stderr.read()

        status, told = run_with("lab:wrong\n", 0o600)
        assert status == 1 and re.fullmatch(r"ombrax-cli: the MQTT broker 127\.0\.0\.1:\d+ "
                                            r"refused the connection: .*\n", told), (status, told)
        status, told = run_with("lab:right\n", 0o644)
        assert status == 3 and "can be read by anyone" in told and told.count("\n") == 1, told
        path = os.path.join(work, "credentials")
        with open(path, "w") as file:
            file.write("lab:right\n")
        os.chmod(path, 0o600)
        server = serve("--mqtt", f"127.0.0.1:{port}", "--mqtt-credentials", path)
        try:
            await_status(port, "online", login=("lab", "right"))
        finally:
            end(server)
    finally:
        broker.stop()


def make_ca(work, name):
    """A certificate authority of its own, and a server certificate for 127.0.0.1 it signed."""
    ca_key, ca = os.path.join(work, f"{name}-ca.key"), os.path.join(work, f"{name}-ca.crt")
    key, csr = os.path.join(work, f"{name}.key"), os.path.join(work, f"{name}.csr")
    crt, extensions = os.path.join(work, f"{name}.crt"), os.path.join(work, f"{name}.ext")
    with open(extensions, "w") as file:
        file.write("subjectAltName=IP:127.0.0.1\n")
    quiet = {"check": True, "capture_output": True}
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", f"/CN={name} test CA", "-keyout", ca_key, "-out", ca], **quiet)
    subprocess.run(["openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                    "-keyout", key, "-out", csr], **quiet)
    subprocess.run(["openssl", "x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key,
                    "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out", crt],
                   **quiet)
    for path in (ca_key, key):
        os.chmod(path, 0o644)  # mosquitto reads them as its own user
    return ca, crt, key


def tls(work):
    """The broker's certificate checked against the CA given; another CA's is refused."""
    if shutil.which("openssl") is None:
        print("TLS not tested: openssl is missing")
        return
    ca, crt, key = make_ca(work, "broker")
    other_ca, _, _ = make_ca(work, "other")
    port = free_port()
    broker = Mosquitto(work, port, f"cafile {ca}\ncertfile {crt}\nkeyfile {key}\n").start()
    try:
        def status():
            got = messages(subprocess.Popen(
                ["mosquitto_sub", "-h", "127.0.0.1", "-p", str(port), "--cafile", ca, "-v",
                 "-C", "1", "-W", "1",
                 "--retained-only", "-t", f"ombrax/{HOST_ID}/status"],
                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True))
            return got[0][1] if got else None

        refused = serve("--mqtt", f"127.0.0.1:{port}", "--mqtt-cafile", other_ca)
        time.sleep(2)
        assert status() is None, "a broker whose certificate the CA did not sign was used"
        end(refused)
        told = refused.stderr.read()
        assert "MQTT broker" in told, told

        server = serve("--mqtt", f"127.0.0.1:{port}", "--mqtt-cafile", ca)
        try:
            deadline = time.monotonic() + 10
            while status() != "online":
                assert time.monotonic() < deadline, "never online over TLS"
                time.sleep(0.1)
        finally:
            end(server)
    finally:
        broker.stop()


def main(cli):
    global CLI
    CLI = cli
    if shutil.which("mosquitto") is None or shutil.which("mosquitto_sub") is None:
        print("skipped: mosquitto is missing (scripts/install-deps test installs it)")
        sys.exit(77)
    work = tempfile.mkdtemp(prefix="ombrax-serve-mqtt-")
    os.chmod(work, 0o755)  # mosquitto, started as root, reads its files as its own user
    broker = Mosquitto(work).start()
    try:
        hundred_readings_in_order(work, broker)
        last_will_after_a_stop(broker)
        broker_away_and_back(work, broker)
        states_at_qos_1_and_a_clean_exit(broker)
        alarms_retained_with_their_sensors_and_metrics(work, broker)
        broker_up_after_serve(work)
        unavailable_broker_told_once(work)
        default_ports_and_keepalive_bounds(work)
        credentials(work)
        tls(work)
        print("passed")
    finally:
        broker.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1])
