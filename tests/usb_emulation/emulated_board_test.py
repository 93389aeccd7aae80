#!/usr/bin/python3
"""The real-board program (real libusb) on emulated EZ-USB boards, in a real window.

Usage: emulated_board_test.py <ombrax-eval> [case name ...]

Each case runs the program on boards of ezusb_board_emulator.py under umockdev, in an X server
and session bus of its own (started here; the emulator's preload library stays out of them),
and checks what the boards saw (the firmware in RAM byte for byte, the order of the writes, the
requests), what the program wrote to standard error, what the window or the message box showed
(through the accessibility tree), and its exit status. Exits 77 (skipped) where umockdev, an X
server or the accessibility tools are missing, or where the program is built with a sanitizer.
"""
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
TITLE = "Ombrax Evaluation Software"
FIRMWARE_FAILURE = "Firmware failed to download-Check USB connections"
COMMUNICATION_FAILURE = "Communication failure - Check USB connections"
WAITING = "Waiting for the board to restart..."
SKIPPED = 77


def skip(reason):
    print("SKIP: " + reason + " (scripts/install-deps test installs what this test needs)")
    sys.exit(SKIPPED)


def outside(program):
    """Checks the tools, then runs this script again inside a new X server and session bus."""
    for tool in ("umockdev-wrapper", "Xvfb", "xvfb-run", "xauth", "xdotool", "dbus-run-session",
                 "setpriv"):
        if shutil.which(tool) is None:
            skip(tool + " is missing")
    probe = "import gi, dbus, intelhex; gi.require_version('UMockdev', '1.0')"
    if subprocess.run([PYTHON, "-c", probe], capture_output=True).returncode != 0:
        skip("python3-gi, gir1.2-umockdev-1.0, python3-dbus or python3-intelhex is missing")
    if not os.access("/usr/libexec/at-spi-bus-launcher", os.X_OK):
        skip("at-spi2-core is missing")
    linked = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    if any(runtime in linked for runtime in ("libasan", "libubsan", "libtsan")):
        # AddressSanitizer must come first in the process, umockdev's preload library must be
        # preloaded: the two cannot share it. The sanitizer builds test the board code on the
        # fake bus of the unit tests instead.
        print("SKIP: the program is built with a sanitizer runtime; the emulated board runs "
              "only in the plain build")
        sys.exit(SKIPPED)
    os.environ["OMBRAX_USB_EMULATION_INSIDE"] = "1"
    # -ac: the unprivileged runs of the permission cases reach the X server without a cookie.
    os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24 -ac -noreset",
                           "dbus-run-session", "--", PYTHON] + sys.argv)


# --- The accessibility tree ----------------------------------------------------------------
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))


def tree():
    """[(role, name, (bus name, path))] of the program's objects, depth first; [] if absent."""
    import accessible_texts as at
    try:
        bus = at.a11y_bus()
        root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
        apps = [app for app in at.children_of(bus, root) if at.name_of(bus, app) == TITLE]
        found, stack = [], apps[:1]
        while stack and len(found) < at.MAX_OBJECTS:
            ref = stack.pop()
            obj = bus.get_object(ref[0], ref[1])
            role = str(obj.GetRoleName(dbus_interface=at.ACCESSIBLE))
            found.append((role, at.name_of(bus, ref).replace("\n", " "), ref))
            stack.extend(reversed(at.children_of(bus, ref)))
        return found
    except Exception:  # the program is starting or gone: nothing to read yet
        return []


def click(ref):
    """Clicks the middle of an object, as a user would."""
    import accessible_texts as at
    bus = at.a11y_bus()
    x, y, width, height = bus.get_object(ref[0], ref[1]).GetExtents(
        0, dbus_interface="org.a11y.atspi.Component")  # 0: screen coordinates
    xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")


def press(ref):
    import accessible_texts as at
    bus = at.a11y_bus()
    bus.get_object(ref[0], ref[1]).DoAction(0, dbus_interface="org.a11y.atspi.Action")



def readout(objects):
    """The 14 bits, hex, decimal and degrees as the tab "Read/Write" shows them."""
    bits, values, in_bits, in_register = "", [], False, False
    for role, name, _ in objects:
        if role == "panel" and name == "Bit Display":
            in_bits = True
            continue
        if in_bits and role == "label" and name in ("0", "1"):
            bits = name + bits
            continue
        if in_bits and bits:
            in_bits = False
        if role == "label" and name == "Register Value :":
            in_register = True
            continue
        if role == "panel" and name == "Log to File":
            in_register = False
        if in_register and role == "label" and name not in ("Hex", "Dec", "Temperature :", "°C"):
            values.append(name)
    return " ".join([bits] + values)


def xdotool(*args):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, text=True).stdout


def main_window_geometry():
    windows = xdotool("search", "--onlyvisible", "--name", "^%s$" % TITLE).split()
    best = None
    for window in windows:
        shell = dict(line.split("=", 1) for line in
                     xdotool("getwindowgeometry", "--shell", window).split())
        if best is None or int(shell["WIDTH"]) > int(best["WIDTH"]):
            best = shell
    return {k: int(v) for k, v in best.items()} if best else None


def click_at(geometry, x, y):
    xdotool("mousemove", str(geometry["X"] + x), str(geometry["Y"] + y), "click", "1")


# --- One run -------------------------------------------------------------------------------
class Run:
    """The program on emulated boards, started in a folder of its own with its firmware."""

    def __init__(self, program, boards, firmware, unprivileged=False, env=None):
        self.work = tempfile.mkdtemp(prefix="ombrax-usb-")
        os.chmod(self.work, 0o755)
        shutil.copy(program, os.path.join(self.work, "ombrax-eval"))
        with open(os.path.join(self.work, "OmbrixFW.hex"), "w") as out:
            out.write(firmware)
        self.boards = boards
        command = [os.path.join(self.work, "ombrax-eval")]
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C")
        environment.pop("QT_QPA_PLATFORM", None)
        environment.update(env or {})
        if unprivileged and os.geteuid() == 0:
            # Root opens any file whatever its mode: the permission cases need a plain user.
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
            environment["HOME"] = self.work
            environment.pop("XAUTHORITY", None)
        emulator = ["umockdev-wrapper", PYTHON, os.path.join(HERE, "ezusb_board_emulator.py"),
                    "--record", self.work]
        for board in boards:
            emulator += ["--board", board]
        self.stderr_path = os.path.join(self.work, "stderr")
        with open(self.stderr_path, "w") as stderr:
            self.process = subprocess.Popen(emulator + ["--"] + command, env=environment,
                                            stdout=subprocess.DEVNULL, stderr=stderr)
        self.started = time.monotonic()

    def board_log(self, port="1-2.4"):
        try:
            with open(os.path.join(self.work, "board-%s.log" % port)) as log:
                return [json.loads(line) for line in log if line.endswith("\n")]
        except FileNotFoundError:
            return []

    def ram(self, port="1-2.4"):
        with open(os.path.join(self.work, "board-%s.ram.json" % port)) as image:
            return {int(a, 16): b for a, b in json.load(image).items()}

    def usb_lines(self):
        with open(self.stderr_path, errors="replace") as stderr:
            return [line.rstrip("\n") for line in stderr if line.startswith("usb board:")]

    def stderr(self):
        with open(self.stderr_path, errors="replace") as stderr:
            return stderr.read()

    def wait_for(self, condition, timeout):
        """Polls the accessibility tree until condition(tree) holds; the last tree, or None."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            objects = tree()
            if condition(objects):
                return objects
            if self.process.poll() is not None:
                return None
            time.sleep(0.1)
        return None

    def box(self, timeout=12):
        """Waits for the failure box, reads its text and presses its OK; the text or None."""
        def has_box(objects):
            return any(r in ("alert message", "alert", "dialog") for r, _, _ in objects)
        objects = self.wait_for(has_box, timeout)
        if objects is None:
            return None
        texts = [n for r, n, _ in objects if r == "label" and n in (FIRMWARE_FAILURE,
                                                                     COMMUNICATION_FAILURE)]
        for role, name, ref in objects:
            if role == "push button" and name == "OK":
                press(ref)
        return texts[0] if texts else "(a box without the failure text)"

    def press_return_in_box(self, timeout=12):
        """For a program the test cannot read (another user's): Return in its only window."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.process.poll() is None:
            windows = xdotool("search", "--onlyvisible", "--name", "^%s$" % TITLE).split()
            if windows:
                time.sleep(0.3)  # let it take the keyboard focus
                xdotool("windowfocus", "--sync", windows[0], "key", "Return")
                return True
            time.sleep(0.1)
        return False

    def end(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            return None

    def remove(self):
        shutil.rmtree(self.work, ignore_errors=True)


# --- Firmware ------------------------------------------------------------------------------
def intel_hex(placed, record_size=16, shuffle_seed=None):
    """Intel HEX text of {address: byte} in records of up to record_size bytes."""
    records, addresses = [], sorted(placed)
    i = 0
    while i < len(addresses):
        start, data = addresses[i], []
        while (i < len(addresses) and addresses[i] == start + len(data)
               and len(data) < record_size):
            data.append(placed[addresses[i]])
            i += 1
        body = [len(data), start >> 8, start & 0xFF, 0] + data
        records.append(":" + "".join("%02X" % b for b in body) +
                       "%02X" % (-sum(body) & 0xFF))
    if shuffle_seed is not None:
        random.Random(shuffle_seed).shuffle(records)
    return "\n".join(records + [":00000001FF"]) + "\n"


def generated_firmware():
    """About 6 KiB: two runs with a gap between them and bytes in the second RAM range."""
    rng = random.Random(13)
    placed = {}
    for start, end in ((0x0000, 0x0C00), (0x1100, 0x1800), (0xE000, 0xE100)):
        for address in range(start, end):
            placed[address] = rng.randrange(256)
    return intel_hex(placed, record_size=16, shuffle_seed=7)


def independent_reading(firmware_text):
    """The firmware's bytes as python3-intelhex reads the file."""
    import io

    import intelhex
    reader = intelhex.IntelHex(io.StringIO(firmware_text))
    return {a: reader[a] for a in reader.addresses()}


# --- Checks --------------------------------------------------------------------------------
class Case:
    failures = []

    def __init__(self, name):
        self.name = name

    def check(self, condition, what):
        if not condition:
            Case.failures.append("%s: %s" % (self.name, what))
            print("  FAILED: " + what)
        return condition


def check_load(case, run, firmware_text, cpucs=0xE600):
    """The RAM holds the firmware byte for byte; halt first, release last, chunks rising."""
    writes = [e for e in run.board_log() if e["event"] == "control" and e["type"] == 0x40]
    if not case.check(len(writes) >= 3, "%d writes to the loader" % len(writes)):
        return
    first, last, middle = writes[0], writes[-1], writes[1:-1]
    case.check((first["value"], first["data"]) == (cpucs, "01"), "first write is not the halt")
    case.check((last["value"], last["data"]) == (cpucs, "00"), "last write is not the release")
    case.check(all(w["request"] == 0xA0 and w["index"] == 0 for w in writes), "not request 0xA0")
    case.check(all(w["length"] <= 1023 for w in middle), "a write above 1023 bytes")
    starts = [w["value"] for w in middle]
    case.check(starts == sorted(set(starts)), "writes not in rising order")
    ram = run.ram()
    ram.pop(cpucs, None)
    expected = independent_reading(firmware_text)
    case.check(ram == expected, "RAM differs from the file: %d bytes placed, %d expected, %d "
               "differ" % (len(ram), len(expected),
                           sum(1 for a in expected if ram.get(a) != expected[a])))


def reads(run, port="1-2.4"):
    return [e for e in run.board_log(port) if e["event"] == "control" and e["request"] == 223]


def opened(run):
    return [e for e in run.board_log() if e["event"] == "open"]


# --- Cases ---------------------------------------------------------------------------------
BARE = "port=1-2.4,bare=04b4:8613,running=04b4:1004"
WORD_0322 = "00001100100010 322 802 25.062"


def success(program, shipped):
    """Loads, finds the board again, shows its reading; Power Down reads with wValue 1."""
    # Away long enough for the start-up's splash to be read.
    runs = (("shipped firmware", shipped, BARE + ",words=0322,back_ms=1500"),
            # Back with ids that the table lacks: it works, and stderr names them.
            ("generated firmware, back as 16c0:05dd", generated_firmware(),
             "port=1-2.4,bare=04b4:8613,running=16c0:05dd,words=0322,back_ms=300"))
    for label, firmware, board in runs:
        case = Case("success, " + label)
        print(case.name)
        run = Run(program, [board], firmware)
        try:
            if "back_ms=1500" in board:
                splash = run.wait_for(lambda o: ("label", WAITING) in [(r, n) for r, n, _ in o],
                                      10)
                away = [e for e in run.board_log() if e["event"] in ("leave", "back")]
                case.check(splash is not None and [e["event"] for e in away] == ["leave"],
                           "no splash text %r while the board was away" % WAITING)
                print("  splash shows %r while the board is away" % WAITING)
            objects = run.wait_for(lambda o: any(n == "Read/Write" for _, n, _ in o), 15)
            if not case.check(objects is not None, "no window: " + run.stderr()[-400:]):
                continue
            print("  started in %.1f s" % (time.monotonic() - run.started))
            check_load(case, run, firmware)
            lines = run.usb_lines()
            if "16c0:05dd" in board:
                case.check(len(lines) == 1 and "came back as 16c0:05dd" in lines[0],
                           "stderr %s" % lines)
                print("  " + " / ".join(lines))
            else:
                case.check(lines == [], "usb board lines: %s" % lines)
            geometry = main_window_geometry()
            click_at(geometry, geometry["WIDTH"] * 3 // 6, geometry["HEIGHT"] * 10 // 369)
            objects = run.wait_for(lambda o: readout(o) == WORD_0322, 5)
            case.check(objects is not None, "readout %r" % readout(tree()))
            print("  window shows %s" % WORD_0322)
            if label != "shipped firmware":
                continue
            for role, name, ref in tree():
                if role == "radio button" and name == "Power Down":
                    click(ref)
            click_at(geometry, 128, 152)  # continuous reading on
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline and not any(r["value"] == 1 for r in reads(run)):
                time.sleep(0.1)
            values = sorted({r["value"] for r in reads(run)})
            case.check(values == [0, 1], "read wValues %s, expected [0, 1]" % values)
            print("  read wValues %s" % values)
        finally:
            run.end(0.1)
            run.remove()


def already_running(program, shipped):
    case = Case("already running")
    print(case.name)
    run = Run(program, ["port=1-2.4,start=running,words=0322"], shipped)
    try:
        objects = run.wait_for(lambda o: any(n == "Read/Write" for _, n, _ in o), 15)
        case.check(objects is not None, "no window")
        writes = [e for e in run.board_log() if e["event"] == "control" and e["type"] == 0x40]
        case.check(writes == [], "%d loader writes to a running board" % len(writes))
        lines = run.usb_lines()
        case.check(len(lines) == 1 and "already runs its firmware; not loaded again" in lines[0],
                   "stderr %s" % lines)
        print("  " + " / ".join(lines))
    finally:
        run.end(0.1)
        run.remove()


# name, board settings, box text, a phrase of the usb board line, what the test does first,
# run unprivileged.
FAULTS = [
    ("1-byte answer", BARE + ",fault=short", COMMUNICATION_FAILURE, "1 of 2 bytes arrived",
     None, False),
    ("stall", BARE + ",fault=stall", COMMUNICATION_FAILURE, "refused it (stall)", None, False),
    ("no answer", BARE + ",fault=silent", COMMUNICATION_FAILURE, "timed out after 1000 ms",
     None, False),
    ("vanishes during a read", BARE + ",fault=vanish", COMMUNICATION_FAILURE,
     "the board was disconnected", None, False),
    ("unplugged between reads", BARE + ",fault=unplug@2", COMMUNICATION_FAILURE,
     "the board was disconnected", "continuous", False),
    ("never comes back", BARE + ",fault=never_back", FIRMWARE_FAILURE,
     "did not come back after its firmware started (waited 5000 ms)", None, False),
    ("comes back bare", BARE + ",fault=back_bare,back_ms=300", FIRMWARE_FAILURE,
     "came back as a bare controller", None, False),
    ("busy", BARE + ",fault=busy,back_ms=300", FIRMWARE_FAILURE, "is busy", None, False),
    ("permission denied, bare", BARE + ",fault=deny_bare", FIRMWARE_FAILURE,
     "permission denied opening the board at port 1-2.4 (04b4:8613)", None, True),
    ("permission denied, running", BARE + ",fault=deny_running,back_ms=300", FIRMWARE_FAILURE,
     "permission denied opening the board at port 1-2.4 (04b4:1004)", None, True),
]


def fault(program, shipped, name, board, box_text, phrase, first, unprivileged):
    case = Case(name)
    print(case.name)
    run = Run(program, [board], shipped, unprivileged=unprivileged)
    try:
        if first == "continuous":
            objects = run.wait_for(lambda o: any(n == "Read/Write" for _, n, _ in o), 15)
            if case.check(objects is not None, "no window"):
                geometry = main_window_geometry()
                click_at(geometry, geometry["WIDTH"] * 3 // 6, geometry["HEIGHT"] * 10 // 369)
                time.sleep(0.3)
                click_at(geometry, 128, 152)
        if unprivileged and os.geteuid() == 0:
            shown = "(not readable: another user's program)"
            case.check(run.press_return_in_box(), "no box appeared")
        else:
            shown = run.box()
            case.check(shown == box_text, "box %r, expected %r" % (shown, box_text))
        status = run.end()
        lines = run.usb_lines()
        case.check(len(lines) == 1 and phrase in lines[0], "stderr %s" % lines)
        case.check(status not in (None, 0), "exit status %s" % status)
        print("  stderr: %s\n  box: %s\n  exit status %s" % (" / ".join(lines), shown, status))
    finally:
        run.end(0.1)
        run.remove()


def too_large(program):
    case = Case("firmware too large for the family")
    print(case.name)
    firmware = intel_hex({0x1FF0 + i: i for i in range(32)})  # FX2 RAM ends at 0x1FFF
    run = Run(program, [BARE], firmware)
    try:
        shown = run.box()
        case.check(shown == FIRMWARE_FAILURE, "box %r" % shown)
        status = run.end()
        lines = run.usb_lines()
        case.check(len(lines) == 1 and "bad firmware file" in lines[0], "stderr %s" % lines)
        case.check(opened(run) == [], "a device was opened")
        case.check(status not in (None, 0), "exit status %s" % status)
        print("  stderr: %s\n  box: %s\n  exit status %s" % (" / ".join(lines), shown, status))
    finally:
        run.end(0.1)
        run.remove()


def inside(program, selected):
    with open(os.path.join(HERE, "..", "..", "firmware", "OmbrixFW.hex")) as shipped_file:
        shipped = shipped_file.read()
    started = time.monotonic()
    groups = {
        "success": lambda: success(program, shipped),
        "already running": lambda: already_running(program, shipped),
        "too large": lambda: too_large(program),
    }
    for case in FAULTS:
        groups[case[0]] = lambda case=case: fault(program, shipped, *case)
    for name, group in groups.items():
        if not selected or name in selected:
            group()
    print("emulated board: %.1f s, %d failure(s)" % (time.monotonic() - started,
                                                      len(Case.failures)))
    for failure in Case.failures:
        print("FAILED: " + failure)
    return 1 if Case.failures else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    if not os.environ.get("OMBRAX_USB_EMULATION_INSIDE"):
        outside(sys.argv[1])
    sys.exit(inside(os.path.abspath(sys.argv[1]), sys.argv[2:]))
