#!/usr/bin/python3
"""Starts the console and checks what a screen reader finds of it over AT-SPI.

Usage: console_tree.py CONSOLE_EXECUTABLE   (inside x_session.py: X display and D-Bus session)

The console runs on the xcb platform with Qt's accessibility bridge switched on; this
script reads the tree the bridge publishes, as any assistive tool would, and looks for
the window and for every control of the table below with its role, its name and the
label it is labelled by. It waits for the tree with a bounded retry, then ends the
console by its pid. Exit status 0 when everything was found, 1 otherwise.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

WINDOW = "ModbusRTU Protocol Test"
WINDOW_ROLES = ("dialog", "frame", "window")
TREE_SECONDS = 30
RETRY_SECONDS = 0.1
MAX_NODES = 5000
CONSOLE_STARTS = 3
NO_DISPLAY = "could not connect to display"

# (control id, AT-SPI role, name, caption of the label that names it; None: no label).
# Names are label captions without the trailing colon. Qt names an editable combo box by
# its current text, so a combo box passes when it carries the name or is labelled by it.
CONTROLS = [
    (1000, "combo box", "Serial No", "Serial No:"),
    (1001, "combo box", "Baud rate", "Baud rate:"),
    (1002, "combo box", "Parity bit", "Parity bit:"),
    (1003, "combo box", "Stop bit", "Stop bit:"),
    (1004, "text", "Register Address", "Register Address:"),
    (1005, "text", "Write Data", "Write Data:"),
    (1006, "push button", "Write register", None),
    (1007, "text", "Register Address", "Register Address"),
    (1008, "push button", "Read register", None),
    (1010, "push button", "Open the serial port", None),
    (1011, "combo box", "Data bit", "Data bit:"),
    (1012, "push button", "Close serial port", None),
    (1013, "text", "Request", "Request"),
    (1014, "text", "Response", "Response:"),
    (1017, "text", "Read Data", "Read Data"),
    (1029, "text", "Read Number", "Read Number"),
    (1033, "text", "Information", "Information"),
    (1037, "combo box", "Coil Type", "Coil Type"),
    (1039, "text", "PLC Address", "PLC Address:"),
    (1040, "push button", "Write PLC Address", None),
    (1041, "push button", "Read PLC Address", None),
    (1043, "push button", "Read Baud rate", None),
    (1044, "push button", "Write Baud rate", None),
    (1045, "text", "Coil Address", "Coil Address"),
    (1046, "push button", "Read Coil", None),
    (1047, "text", "Register number", "Register number:"),
    (1032, "check box", "Write words", None),
    (1050, "push button", "Clear display", None),
    (1051, "text", "Help", None),
]


class Node:
    """What the tree says of one accessible: role, name, the names of its labels."""

    def __init__(self, accessible):
        self.role = accessible.getRoleName()
        self.name = accessible.name or ""
        self.labels = []
        for relation in accessible.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    self.labels.append(relation.getTarget(i).name or "")
        self.taken = False

    def __str__(self):
        labels = f" labelled by {self.labels}" if self.labels else ""
        return f"{self.role} {self.name!r}{labels}"


def matches(node, row):
    _, role, name, label = row
    if node.taken or node.role != role:
        return False
    labelled = label is not None and label in node.labels
    if role == "combo box":
        return node.name == name or labelled
    return node.name == name and (label is None or labelled)


def children(accessible):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield child


def find_window(pid):
    """The console's top-level window in the tree, or None while it is not there yet."""
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app.get_process_id() != pid:
            continue
        app.clear_cache()  # the tree is read afresh on every try
        for window in children(app):
            if window.name == WINDOW and window.getRoleName() in WINDOW_ROLES:
                return window
    return None


def collect(window):
    nodes, pending = [], list(children(window))
    while pending and len(nodes) < MAX_NODES:
        accessible = pending.pop(0)
        nodes.append(Node(accessible))
        pending.extend(children(accessible))
    return nodes


def assign(nodes):
    """Row -> the node found for it (each node serves one row), None where none fits."""
    found = {}
    for row in CONTROLS:
        node = next((n for n in nodes if matches(n, row)), None)
        if node is not None:
            node.taken = True
        found[row] = node
    return found


def wait_for_tree(console):
    """Reads the tree until every control is there or the time is up."""
    deadline = time.monotonic() + TREE_SECONDS
    window, found = None, {}
    while time.monotonic() < deadline and console.poll() is None:
        try:
            window = find_window(console.pid)
            if window is not None:
                found = assign(collect(window))
                if all(found.values()):
                    break
        except Exception as error:  # a node that went away while being read: read again
            print(f"retrying after: {error}", file=sys.stderr)
        time.sleep(RETRY_SECONDS)
    return window, found


def report(window, found):
    if window is None:
        print(f"FAIL: no window {WINDOW!r} of the console on the accessibility bus")
        return False
    print(f"window: {window.getRoleName()} {window.name!r}")
    for row, node in found.items():
        ident, role, name, label = row
        wanted = f"{role} {name!r}" + (f" labelled by {label!r}" if label else "")
        print(f"{'ok  ' if node else 'FAIL'} {ident}: {wanted}" + (f"  <- {node}" if node else ""))
    missing = [row for row, node in found.items() if node is None]
    if missing or len(found) != len(CONTROLS):
        print("nodes seen:")
        for node in collect(window):
            print(f"    {node}")
        return False
    return True


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def run_console(executable):
    """Starts the console, checks its tree and ends it. Returns (status it ended with by
    itself, or None while it ran; whether the tree passed; what it printed)."""
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    with tempfile.TemporaryFile() as log:
        console = subprocess.Popen([executable], env=env, stderr=log)
        try:
            window, found = wait_for_tree(console)
            ended = console.poll()
            passed = ended is None and report(window, found)
        finally:
            stop(console)
        log.seek(0)
        output = log.read().decode(errors="replace")
    sys.stderr.write(output)
    return ended, passed, output


def main(argv):
    if len(argv) != 2:
        print("usage: console_tree.py CONSOLE_EXECUTABLE", file=sys.stderr)
        return 1
    for start in range(1, CONSOLE_STARTS + 1):
        ended, passed, output = run_console(argv[1])
        if ended is None:
            return 0 if passed else 1
        # The display took a client just before the console started; losing it now is
        # the X server's trouble, so the console gets another start, and only for that.
        if NO_DISPLAY not in output or start == CONSOLE_STARTS:
            break
        print(f"the console found no display (start {start} of {CONSOLE_STARTS})", file=sys.stderr)
        time.sleep(1)
    print(f"FAIL: the console ended early with status {ended}")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
