#!/usr/bin/python3
"""Runs a command on a private X server with a private D-Bus session around it.

Usage: x_session.py COMMAND [ARG...]

Xvfb picks a free display number itself (-displayfd) and says it once it takes
connections, so nothing here waits a fixed time. dbus-run-session starts the
session bus, runs COMMAND on it and ends the bus when COMMAND ends; the
accessibility bus and its registry are started on demand by that session bus.
Exit status: COMMAND's, 77 when Xvfb is not installed, 1 on a setup failure.
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
XVFB_READY_SECONDS = 30
COMMAND_SECONDS = 120


def fail(message):
    print(f"x_session: {message}", file=sys.stderr)
    return 1


def stop(process, name):
    """Ends a process this script started, by its pid, and reaps it."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        print(f"x_session: {name} ignored SIGTERM, killing pid {process.pid}", file=sys.stderr)
        process.kill()
        process.wait()


def read_display_number(fd, xvfb):
    """The line Xvfb writes to -displayfd when it is ready, or None."""
    deadline = time.monotonic() + XVFB_READY_SECONDS
    text = b""
    while not text.endswith(b"\n") and time.monotonic() < deadline and xvfb.poll() is None:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            chunk = os.read(fd, 64)
            if not chunk:
                break
            text += chunk
    text = text.strip()
    return text.decode() if text.isdigit() else None


def start_xvfb():
    read_end, write_end = os.pipe()
    try:
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1280x1024x24"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL)
    finally:
        os.close(write_end)
    try:
        display = read_display_number(read_end, xvfb)
    finally:
        os.close(read_end)
    if display is None:
        stop(xvfb, "Xvfb")
    return xvfb, display


def session_environment(display, runtime_dir):
    env = dict(os.environ)
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "XAUTHORITY"):
        env.pop(name, None)
    env["DISPLAY"] = f":{display}"
    env["XDG_RUNTIME_DIR"] = runtime_dir
    return env


def run_in_session(command, env):
    session = subprocess.Popen(["dbus-run-session", "--", *command], env=env)
    try:
        return session.wait(timeout=COMMAND_SECONDS)
    except subprocess.TimeoutExpired:
        print(f"x_session: no end after {COMMAND_SECONDS} s", file=sys.stderr)
        return 1
    finally:
        stop(session, "dbus-run-session")


def main(argv):
    if len(argv) < 2:
        return fail("usage: x_session.py COMMAND [ARG...]")
    if shutil.which("Xvfb") is None:
        print("x_session: Xvfb is not installed; skipped", file=sys.stderr)
        return SKIP
    if shutil.which("dbus-run-session") is None:
        return fail("dbus-run-session is not installed (package dbus)")
    xvfb, display = start_xvfb()
    if display is None:
        return fail("Xvfb did not report a display")
    try:
        with tempfile.TemporaryDirectory(prefix="ravelin-a11y-") as runtime_dir:
            os.chmod(runtime_dir, 0o700)
            return run_in_session(argv[1:], session_environment(display, runtime_dir))
    finally:
        stop(xvfb, "Xvfb")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
