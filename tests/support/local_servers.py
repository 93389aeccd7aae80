"""What the tests and benchmarks that start servers on this machine share: a free loopback
port, a mosquitto broker with a configuration of its own, and the end of every process they
started, by its PID."""
import os
import signal
import socket
import subprocess
import time


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def end(process):
    """Ends a process started here, by its PID: SIGTERM (after SIGCONT, should it be stopped),
    then SIGKILL when it has not ended within 10 s."""
    if process is None or process.poll() is not None:
        return
    os.kill(process.pid, signal.SIGCONT)
    os.kill(process.pid, signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.kill(process.pid, signal.SIGKILL)
        process.wait()


class Mosquitto:
    """mosquitto on a loopback port (a free one unless given) with a configuration of its own in
    `work`, which must be readable by others: started as root, mosquitto reads its files as its
    own user."""

    def __init__(self, work, port=None, settings="", anonymous=True):
        self.port = port or free_port()
        self.address = f"127.0.0.1:{self.port}"
        self.config = os.path.join(work, f"mosquitto-{self.port}.conf")
        with open(self.config, "w") as file:
            file.write(f"listener {self.port} 127.0.0.1\npersistence false\n"
                       f"allow_anonymous {'true' if anonymous else 'false'}\n{settings}")
        self.process = None

    def start(self):
        self.process = subprocess.Popen(["mosquitto", "-c", self.config],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return self
            except OSError:
                time.sleep(0.05)
        self.stop()
        raise RuntimeError("mosquitto did not start")

    def stop(self):
        end(self.process)
