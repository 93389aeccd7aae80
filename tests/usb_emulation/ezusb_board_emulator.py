#!/usr/bin/python3
"""Emulated EZ-USB evaluation boards for the real libusb, on umockdev.

Usage (must itself run under umockdev's preload library):

    umockdev-wrapper python3 ezusb_board_emulator.py [--record DIR] \
        --board SETTINGS [--board SETTINGS ...] -- COMMAND [ARG ...]

Builds a fake USB bus (sysfs, /dev/bus/usb nodes, udev events) with one board per --board,
runs COMMAND on it (COMMAND inherits the preload library and the testbed), and exits with
COMMAND's exit status. Everything a board sees is appended to DIR/board-<port>.log as it
happens, one JSON object a line: "open", "claim", "release", "control" (with type, request,
value, index, length and the data sent as hex), "leave", "back"; each with "ms" since the start. The RAM as the loader left it
goes to DIR/board-<port>.ram.json ({"hex address": byte}) when the firmware starts and at the end.

SETTINGS is a comma-separated list of key=value:
    port=1-2.4          the port path (bus 1, hub port 2, port 4); hubs above it are made
    bare=04b4:8613      ids of the bare controller (its CPUCS is 0x7F92 for 0547:*, else 0xE600)
    running=04b4:1004   ids it comes back with once its firmware runs
    start=bare|running  how it is found at start (default bare)
    words=0322:0010     answers to request 223, in order; the last one repeats (default 0190)
    back_ms=800         time off the bus after the firmware starts
    fault=NAME[@N]      one fault; N is the read it strikes (default 1):
        short     the read gets 1 byte          stall     the read is refused (stall)
        silent    the read is never answered     vanish    the board leaves during the read
        unplug    the board leaves after the read completes
        never_back  it leaves after the firmware starts and never comes back
        back_bare   it comes back still bare     busy      claiming the interface is refused
        deny_bare / deny_running   nobody but root may open the device node in that state
"""
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

import gi

gi.require_version("UMockdev", "1.0")
from gi.repository import GLib, UMockdev  # noqa: E402

SUBMITURB = 0x8038550A
REAPURBNDELAY = 0x4008550D
DISCARDURB = 0x550B
CLAIMINTERFACE = 0x8004550F
RELEASEINTERFACE = 0x80045510
GET_CAPABILITIES = 0x8004551A

EAGAIN, ENODEV, EINVAL, EBUSY, ENOTTY = 11, 19, 22, 16, 25
ENOENT, EPIPE, ESHUTDOWN = 2, 32, 108

URB_STATUS, URB_BUFFER, URB_LENGTH, URB_ACTUAL, URB_SIZE = 4, 16, 24, 28, 56
LOAD_REQUEST = 0xA0
READ_REQUEST = 223
ANSWER_DELAY_S = 0.002  # a control round trip at full speed
STARTED = time.monotonic()


def descriptors(vendor, product, device_class):
    device = struct.pack("<BBHBBBBHHHBBBB", 18, 1, 0x0200, device_class, 0, 0, 64, vendor,
                         product, 0xA001, 0, 0, 0, 1)
    config = struct.pack("<BBHBBBBB", 9, 2, 18, 1, 1, 0, 0x80, 50)
    interface = struct.pack("<BBBBBBBBB", 9, 4, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0)
    return device + config + interface


def parse_ids(text):
    vendor, product = text.split(":")
    return int(vendor, 16), int(product, 16)


class Bus:
    """The testbed with its hubs and the device addresses handed out on bus 1."""

    def __init__(self):
        self.testbed = UMockdev.Testbed.new()
        self.next_address = 1
        self.hubs = {}  # port path -> sysfs path
        self.handlers = []  # every handler stays alive: clients may still talk to gone devices

    def address(self):
        address = self.next_address
        self.next_address += 1
        return address

    def add(self, name, parent, ids, device_class, address, mode=None):
        devnode = "/dev/bus/usb/001/%03d" % address
        vendor, product = ids
        path = self.testbed.add_device(
            "usb", name, parent,
            ["busnum", "1\n", "devnum", "%d\n" % address, "speed", "12\n",
             "bConfigurationValue", "1\n", "idVendor", "%04x\n" % vendor,
             "idProduct", "%04x\n" % product],
            ["DEVNAME", devnode, "DEVTYPE", "usb_device", "BUSNUM", "001", "DEVNUM",
             "%03d" % address, "PRODUCT", "%x/%x/a001" % (vendor, product)])
        self.testbed.set_attribute_binary(path, "descriptors",
                                          descriptors(vendor, product, device_class))
        # The node itself: a plain file that the preload library redirects to the handler.
        node_file = self.testbed.get_root_dir() + devnode
        os.makedirs(os.path.dirname(node_file), exist_ok=True)
        with open(node_file, "wb"):
            pass
        os.chmod(node_file, 0o666 if mode is None else mode)
        # umockdev announced the device before its descriptors and node were there; a client
        # that looked at once found it incomplete. Announce it again, now whole.
        self.testbed.uevent(path, "add")
        return path, devnode

    def hub(self, port_path):
        """The hub whose port path is given ("usb1" for the root hub), made on first use."""
        if port_path in self.hubs:
            return self.hubs[port_path]
        if "-" not in port_path:
            parent, name = None, "usb1"
        elif "." in port_path:
            parent, name = self.hub(port_path.rsplit(".", 1)[0]), port_path
        else:
            parent, name = self.hub("usb1"), port_path
        path, _ = self.add(name, parent, (0x1D6B, 0x0002) if parent is None else (0x05E3, 0x0608),
                           9, self.address())
        self.hubs[port_path] = path
        return path


class Urb:
    def __init__(self, data, buffer, setup, payload, due):
        self.data, self.buffer = data, buffer
        self.setup, self.payload = setup, payload
        self.due = due  # None: not until discarded
        self.status, self.actual, self.answer = 0, 0, b""
        self.after = None  # what happens once it is reaped


class Node(UMockdev.IoctlBase):
    """One device node: answers libusb's usbdevfs ioctls for one enumeration of a board."""

    def __init__(self, board, running):
        super().__init__()
        self.board, self.running = board, running
        self.gone = False
        self.pending = []

    def do_client_connected(self, client):
        self.board.record("open", running=self.running)

    def do_handle_ioctl(self, client):
        request = client.get_request()
        arg = client.get_arg()
        if self.gone:
            # Whatever was in flight ends as the kernel ends it on a disconnect.
            if request == REAPURBNDELAY and self.pending:
                urb = self.pending.pop(0)
                urb.status, urb.actual = -ESHUTDOWN, 0
                self.reap(client, arg, urb)
                return True
            client.complete(-1, ENODEV)
            return True
        if request == SUBMITURB:
            return self.submit(client, arg)
        if request == REAPURBNDELAY:
            now = time.monotonic()
            for urb in self.pending:
                if urb.due is not None and urb.due <= now:
                    self.pending.remove(urb)
                    self.reap(client, arg, urb)
                    return True
            client.complete(-1, EAGAIN)
            return True
        if request == DISCARDURB:
            for urb in self.pending:
                if urb.due is None or urb.due > time.monotonic():
                    urb.status, urb.actual, urb.due = -ENOENT, 0, 0.0
                    client.complete(0, 0)
                    return True
            client.complete(-1, EINVAL)
            return True
        if request == CLAIMINTERFACE:
            if self.board.fault == "busy":
                self.board.record("claim", refused="busy")
                client.complete(-1, EBUSY)
            else:
                self.board.record("claim")
                client.complete(0, 0)
            return True
        if request == RELEASEINTERFACE:
            self.board.record("release")
            client.complete(0, 0)
            return True
        if request == GET_CAPABILITIES:
            arg.resolve(0, 4).update(0, struct.pack("<I", 0))
            client.complete(0, 0)
            return True
        client.complete(-1, ENOTTY)
        return True

    def reap(self, client, arg, urb):
        urb.data.update(URB_STATUS, struct.pack("<i", urb.status))
        urb.data.update(URB_ACTUAL, struct.pack("<i", urb.actual))
        if urb.answer:
            urb.buffer.update(8, urb.answer)
        arg.resolve(0, 8).set_ptr(0, urb.data)  # *arg = the URB's address
        client.complete(0, 0)
        if urb.after is not None:
            GLib.timeout_add(10, urb.after)

    def submit(self, client, arg):
        # The argument holds the address of the URB, the URB that of its buffer.
        urb_data = arg.resolve(0, URB_SIZE)
        length = struct.unpack_from("<i", bytes(urb_data.retrieve()), URB_LENGTH)[0]
        buffer = urb_data.resolve(URB_BUFFER, length)
        raw = bytes(buffer.retrieve())
        request_type, request, value, index, count = struct.unpack_from("<BBHHH", raw, 0)
        payload = raw[8:8 + count] if request_type & 0x80 == 0 else b""
        urb = Urb(urb_data, buffer, raw[:8], payload, time.monotonic() + ANSWER_DELAY_S)
        self.board.record("control", type=request_type, request=request, value=value,
                          index=index, length=count, data=payload.hex())
        self.board.answer(self, urb, request_type, request, value, count)
        self.pending.append(urb)
        client.complete(0, 0)
        return True


class Board:
    def __init__(self, bus, settings, record_dir):
        options = dict(item.split("=", 1) for item in settings.split(",") if item)
        self.bus = bus
        self.port = options.get("port", "1-2")
        self.bare = parse_ids(options.get("bare", "04b4:8613"))
        self.running_ids = parse_ids(options.get("running", "04b4:1004"))
        self.cpucs = 0x7F92 if self.bare[0] == 0x0547 else 0xE600
        self.words = [int(w, 16) for w in options.get("words", "0190").split(":")]
        self.back_s = int(options.get("back_ms", "800")) / 1000
        fault = options.get("fault", "")
        self.fault, _, at = fault.partition("@")
        self.fault_read = int(at) if at else 1
        self.reads = 0
        self.ram = {}
        self.halted = False
        self.record_dir = record_dir
        self.log = open(os.path.join(record_dir, "board-%s.log" % self.port), "w")
        self.parent = bus.hub(self.port.rsplit(".", 1)[0] if "." in self.port else "usb1")
        self.node = None
        self.appear(options.get("start", "bare") == "running")

    def record(self, event, **fields):
        fields["event"] = event
        fields["ms"] = round((time.monotonic() - STARTED) * 1000)
        self.log.write(json.dumps(fields) + "\n")
        self.log.flush()

    def appear(self, running):
        ids = self.running_ids if running else self.bare
        deny = self.fault == ("deny_running" if running else "deny_bare")
        self.path, devnode = self.bus.add(self.port, self.parent, ids, 0xFF, self.bus.address(),
                                          0o000 if deny else None)
        self.node = Node(self, running)
        self.bus.handlers.append(self.node)
        self.bus.testbed.attach_ioctl(devnode, self.node)
        # The node's mode decides who may open it; the socket behind it must let everyone in.
        socket = self.bus.testbed.get_root_dir() + "/ioctl" + devnode
        if os.path.exists(socket):
            os.chmod(socket, 0o666)

    def leave(self):
        self.node.gone = True
        self.record("leave")
        self.bus.testbed.uevent(self.path, "remove")
        self.bus.testbed.remove_device(self.path)
        return False

    def come_back(self, running):
        self.record("back", running=running)
        self.appear(running)
        return False

    def restart(self):
        self.save_ram()
        self.leave()
        if self.fault != "never_back":
            GLib.timeout_add(int(self.back_s * 1000), self.come_back, self.fault != "back_bare")
        return False

    def answer(self, node, urb, request_type, request, value, count):
        if not node.running:
            if request_type == 0x40 and request == LOAD_REQUEST:
                for offset, byte in enumerate(urb.payload):
                    self.ram[value + offset] = byte
                urb.actual = count
                if value == self.cpucs and count == 1:
                    self.halted = urb.payload[0] & 1 == 1
                    if not self.halted:
                        urb.after = self.restart
            else:
                urb.status = -EPIPE
            return
        if request_type != 0xC0 or request != READ_REQUEST or count != 2:
            urb.status = -EPIPE
            return
        self.reads += 1
        word = self.words[min(self.reads, len(self.words)) - 1]
        urb.answer, urb.actual = struct.pack(">H", word), 2
        if self.reads != self.fault_read:
            return
        if self.fault == "short":
            urb.answer, urb.actual = urb.answer[:1], 1
        elif self.fault == "stall":
            urb.status, urb.answer, urb.actual = -EPIPE, b"", 0
        elif self.fault == "silent":
            urb.due = None
        elif self.fault == "vanish":
            urb.due = None
            GLib.timeout_add(50, self.leave)
        elif self.fault == "unplug":
            urb.after = self.leave

    def save_ram(self):
        with open(os.path.join(self.record_dir, "board-%s.ram.json" % self.port), "w") as out:
            json.dump({"%04x" % a: b for a, b in sorted(self.ram.items())}, out)


def main(argv):
    if "--" not in argv:
        print(__doc__, file=sys.stderr)
        return 2
    split = argv.index("--")
    options, command = argv[1:split], argv[split + 1:]
    record_dir, board_settings = ".", []
    while options:
        key, value = options.pop(0), options.pop(0)
        if key == "--record":
            record_dir = value
        elif key == "--board":
            board_settings.append(value)
        else:
            print("unknown option " + key, file=sys.stderr)
            return 2
    if not command or "libumockdev-preload" not in os.environ.get("LD_PRELOAD", ""):
        print("run it with a command, under umockdev-wrapper", file=sys.stderr)
        return 2
    bus = Bus()
    # An unprivileged COMMAND (started through setpriv) must read the testbed and make its udev
    # monitor socket in it.
    os.chmod(bus.testbed.get_root_dir(), 0o777)
    boards = [Board(bus, settings, record_dir) for settings in board_settings]
    loop = GLib.MainLoop()
    child = subprocess.Popen(command)
    status = []

    def ended(pid, wait_status):
        status.append(os.waitstatus_to_exitcode(wait_status))
        loop.quit()

    GLib.child_watch_add(GLib.PRIORITY_DEFAULT, child.pid, ended)
    for signum in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_HIGH, signum, lambda s=signum: child.send_signal(s)
                             or True)
    loop.run()
    for board in boards:
        board.save_ram()
    shutil.rmtree(bus.testbed.get_root_dir(), ignore_errors=True)
    code = status[0] if status else 1
    return code if code >= 0 else 128 - code


if __name__ == "__main__":
    sys.exit(main(sys.argv))
