#!/usr/bin/python3
"""ombrax-cli on two emulated EZ-USB boards at once (umockdev, the real libusb): `list` shows
both; without --port a bare pair is refused; `--port` reads and logs the chosen board only,
loading its firmware and leaving the other alone, and lists it alone. Then, on boards at 1-10
and 1-1.2: `--port 1-1` picks neither; Ctrl+C while the firmware loads and the board restarts
ends the program at once, and the next start uses the board.

Usage: cli_two_boards_test.py OMBRAX_CLI FIRMWARE
Exit 77 (skipped) where umockdev or its Python binding is missing, or in a sanitizer build.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED = 77


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIPPED)


def on_emulated_boards(work, boards, script):
    """Runs the shell `script` on a bus of emulated boards (their SETTINGS), recorded in `work`."""
    emulator = ["umockdev-wrapper", "/usr/bin/python3",
                os.path.join(HERE, "ezusb_board_emulator.py"), "--record", work]
    for board in boards:
        emulator += ["--board", board]
    subprocess.run(emulator + ["--", "/bin/sh", "-c", script], timeout=120, check=True,
                   stdout=subprocess.DEVNULL)


def require_emulation(cli):
    """Skips the test where the emulated boards cannot run `cli`."""
    if shutil.which("umockdev-wrapper") is None:
        skip("umockdev is missing (scripts/install-deps test installs it)")
    probe = "import gi; gi.require_version('UMockdev', '1.0')"
    if subprocess.run(["/usr/bin/python3", "-c", probe], capture_output=True).returncode != 0:
        skip("python3-gi or gir1.2-umockdev-1.0 is missing")
    linked = subprocess.run(["ldd", cli], capture_output=True, text=True).stdout
    if any(runtime in linked for runtime in ("libasan", "libubsan", "libtsan")):
        skip("built with a sanitizer runtime, which cannot share a process with umockdev")


def main(cli, firmware):
    require_emulation(cli)

    work = tempfile.mkdtemp(prefix="ombrax-cli-usb-")
    os.chmod(work, 0o755)
    try:
        # One shell on the emulated bus runs the commands in turn; each one's output and status
        # go to files of their own.
        steps = {
            "list": "list",
            "no_port": "read",
            "read_right": "--port 1-3 read",
            "log_left": "--port 1-2 log {w}/left.xls --delay 0 --max-lines 2",
            "list_after": "list",
            "list_port": "--port 1-3 list",
        }
        script = "".join(
            f'"{cli}" --firmware "{firmware}" {arguments.format(w=work)} '
            f'>"{work}/{name}.out" 2>"{work}/{name}.err"; echo $? >"{work}/{name}.status"\n'
            for name, arguments in steps.items())
        on_emulated_boards(work, ["port=1-2,words=0322,back_ms=300",
                                  "port=1-3,words=3FF0,back_ms=300"], script)

        def result(name):
            with open(f"{work}/{name}.status") as status, open(f"{work}/{name}.out") as out, \
                    open(f"{work}/{name}.err") as err:
                return int(status.read()), out.read(), err.read()

        def loads(port):
            with open(f"{work}/board-{port}.log") as log:
                events = [json.loads(line) for line in log]
            return sum(1 for e in events if e.get("request") == 0xA0)

        failures = []

        def check(condition, what):
            if not condition:
                failures.append(what)

        status, out, err = result("list")
        lines = out.splitlines()
        check(status == 0 and len(lines) == 2, f"list: two boards ({status}, {out!r}, {err!r})")
        check(all("bare" in line for line in lines), f"list: both bare ({out!r})")
        check([line.split()[0] for line in lines] == ["1-2", "1-3"],
              f"list: their ports, in order ({out!r})")

        status, out, err = result("no_port")
        check(status == 1 and "unplug the others" in err and err.count("\n") == 1,
              f"read without --port: refused ({status}, {err!r})")

        status, out, err = result("read_right")
        check(status == 0 and "3FF0 hex" in out and "-.5" in out,
              f"--port 1-3 read ({status}, {out!r}, {err!r})")

        status, out, err = result("log_left")
        with open(f"{work}/left.xls", "rb") as log:
            rows = log.read().split(b"\r\n")
        check(status == 0 and len(rows) == 4 and all(row.endswith(b"\t 25.062")
                                                      for row in rows[1:3]),
              f"--port 1-2 log: the left board's readings ({status}, {rows!r}, {err!r})")

        status, out, err = result("list_after")
        check(status == 0 and all("running" in line for line in out.splitlines())
              and len(out.splitlines()) == 2, f"list after: both running ({out!r})")
        check(loads("1-2") > 0 and loads("1-3") > 0, "each board loaded once it was chosen")

        status, out, err = result("list_port")
        listed = out.splitlines()
        check(status == 0 and len(listed) == 1 and listed[0].startswith("1-3 "),
              f"--port 1-3 list: that board alone ({status}, {out!r}, {err!r})")

        failures += ports_and_interrupts(cli, firmware, work)

        for failure in failures:
            print("FAIL: " + failure)
        if not failures:
            print("ombrax-cli chose each of two emulated boards by its port")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def ports_and_interrupts(cli, firmware, work):
    """Boards at ports that begin like 1-1; a run stopped during the firmware load."""
    command = f'"{cli}" --firmware "{firmware}"'
    script = f"""
{command} --port 1-1 list >{work}/p_list.out 2>{work}/p_list.err; echo $? >{work}/p_list.status
{command} --port 1-1 read >{work}/p_read.out 2>{work}/p_read.err; echo $? >{work}/p_read.status
{command} --port 1-10 read >{work}/int.out 2>{work}/int.err & pid=$!
sleep 1
before=$(date +%s%N); kill -INT $pid; wait $pid; echo $? >{work}/int.status
echo $(( ($(date +%s%N) - before) / 1000000 )) >{work}/int.ms
sleep 4
{command} --port 1-10 read >{work}/next.out 2>{work}/next.err; echo $? >{work}/next.status
"""
    on_emulated_boards(work, ["port=1-10,words=0322,back_ms=3000",
                              "port=1-1.2,words=3FF0,back_ms=300"], script)

    def read(name):
        with open(f"{work}/{name}") as file:
            return file.read()

    failures = []
    for name in ("p_list", "p_read"):
        if read(name + ".status").strip() != "1" or "1-1" not in read(name + ".err"):
            failures.append(f"--port 1-1 picks no board at 1-10 or 1-1.2 ({name}: "
                            f"{read(name + '.status')!r}, {read(name + '.out')!r}, "
                            f"{read(name + '.err')!r})")
    # The board would be away 3 s after its firmware starts: the stop must not wait for it.
    stopped_in_ms = int(read("int.ms"))
    if read("int.status").strip() != "130" or stopped_in_ms > 1500 or read("int.out"):
        failures.append(f"Ctrl+C during the load: status {read('int.status')!r} after "
                        f"{stopped_in_ms} ms ({read('int.err')!r})")
    if read("next.status").strip() != "0" or "322 hex" not in read("next.out"):
        failures.append(f"the next start after a stop uses the board ({read('next.status')!r}, "
                        f"{read('next.out')!r}, {read('next.err')!r})")
    print(f"Ctrl+C during the firmware load ended the program in {stopped_in_ms} ms")
    return failures


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
