#!/usr/bin/python3
"""Prints what the running program shows to assistive tools, one line an object:
<role><TAB><name>, depth first, through the AT-SPI registry on the session bus.

Usage: accessible_texts.py <application name>. Exits 1 when no such application is registered.
Reads only the accessibility tree: the program is not changed or driven by it.
"""
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
MAX_OBJECTS = 2000  # far more than the window has: a bound against a cycle in a broken tree


def a11y_bus():
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
        dbus_interface="org.a11y.Bus")
    return dbus.bus.BusConnection(str(address))


def name_of(bus, ref):
    obj = bus.get_object(ref[0], ref[1])
    return str(obj.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties"))


def children_of(bus, ref):
    return bus.get_object(ref[0], ref[1]).GetChildren(dbus_interface=ACCESSIBLE)


def main():
    wanted = sys.argv[1]
    bus = a11y_bus()
    root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    apps = [app for app in children_of(bus, root) if name_of(bus, app) == wanted]
    if not apps:
        print(f"no application named {wanted!r} in the accessibility tree", file=sys.stderr)
        return 1
    stack, seen = [apps[0]], 0
    while stack and seen < MAX_OBJECTS:
        ref = stack.pop()
        seen += 1
        obj = bus.get_object(ref[0], ref[1])
        role = str(obj.GetRoleName(dbus_interface=ACCESSIBLE))
        name = name_of(bus, ref).replace("\n", " ").replace("\t", " ")
        print(f"{role}\t{name}")
        stack.extend(reversed(children_of(bus, ref)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
