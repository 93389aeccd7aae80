"""What the benchmarks of `ombrax-cli serve` share: a process's CPU time and memory from /proc,
four emulated USB boards (umockdev) under the benchmark itself, and the tests' local servers."""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EMULATOR = os.path.join(HERE, "..", "..", "tests", "usb_emulation", "ezusb_board_emulator.py")
TICKS = os.sysconf("SC_CLK_TCK")

sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
from local_servers import Mosquitto, end  # noqa: E402

__all__ = ["Mosquitto", "end", "TICKS", "cpu_seconds", "memory_kib", "on_four_emulated_boards"]


def cpu_seconds(pid):
    """User plus system time of a process."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def memory_kib(pid):
    """A process's resident memory now and at its peak (VmRSS, VmHWM)."""
    with open(f"/proc/{pid}/status") as status:
        text = status.read()
    return tuple(int(re.search(rf"^{name}:\s+(\d+)", text, re.M).group(1))
                 for name in ("VmRSS", "VmHWM"))


def on_four_emulated_boards(script, arguments):
    """False when this process already runs on the emulated bus; else runs `script` with
    `arguments` again there (umockdev's preload must be in the process) and returns True."""
    if "libumockdev-preload" in os.environ.get("LD_PRELOAD", ""):
        return False
    boards = []
    for port, word in (("1-1", "0322"), ("1-2", "0330"), ("1-3", "3FF0"), ("1-4", "0010")):
        boards += ["--board", f"port={port},words={word},back_ms=300"]
    work = tempfile.mkdtemp(prefix="ombrax-serve-bench-")
    subprocess.run(["umockdev-wrapper", "/usr/bin/python3", EMULATOR, "--record", work, *boards,
                    "--", "/usr/bin/python3", os.path.abspath(script), *arguments], check=True)
    return True
