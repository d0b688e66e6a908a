#!/usr/bin/python3
"""Runs a command on a private X server with a private D-Bus session around it.

Usage: x_session.py COMMAND [ARG...]

Xvfb picks a free display number itself (-displayfd) and says it once it takes
connections, so nothing here waits a fixed time. Clients get in with a cookie of
this run (XAUTHORITY), so the machine's host list and any ~/.Xauthority play no
part. Before COMMAND runs, an X connection setup is made on the display: over the
abstract socket, else over loopback TCP, else over the socket file; what refused
each is printed.
A session bus of this run (dbus-daemon, listening in a private folder) is started
beside it and COMMAND runs on it; the accessibility bus and its registry are started
on demand by that session bus. However this script ends (COMMAND done, no end after
RAVELIN_X_SESSION_SECONDS, SIGTERM or SIGINT), it ends COMMAND, the bus and Xvfb,
each by its pid.
Exit status: COMMAND's (128 + N when signal N ended it); 77 when Xvfb is not
installed or takes no client at all; 1 on a setup failure or when COMMAND had no
end in time.
"""
import os
import select
import secrets
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
XVFB_READY_SECONDS = 30
BUS_READY_SECONDS = 30
# A command may ask for longer (a wine run on a loaded machine): RAVELIN_X_SESSION_SECONDS.
COMMAND_SECONDS = int(os.environ.get("RAVELIN_X_SESSION_SECONDS", "120"))
PROBE_TIMEOUT_SECONDS = 10
PROBE_SECONDS = 5
X_TCP_PORT = 6000
FAMILY_WILD = 0xFFFF
COOKIE_NAME = b"MIT-MAGIC-COOKIE-1"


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


def read_line(fd, process, seconds):
    """The first line `process` writes to fd within `seconds`, stripped; "" if none."""
    deadline = time.monotonic() + seconds
    text = b""
    while not text.endswith(b"\n") and time.monotonic() < deadline and process.poll() is None:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            chunk = os.read(fd, 256)
            if not chunk:
                break
            text += chunk
    return text.strip().decode(errors="replace")


def read_display_number(fd, xvfb):
    """The line Xvfb writes to -displayfd when it is ready, or None."""
    text = read_line(fd, xvfb, XVFB_READY_SECONDS)
    return text if text.isdigit() else None


def write_authority(path, cookie):
    """One MIT-MAGIC-COOKIE-1 entry for any host and display, in the Xauthority format."""
    def counted(data):
        return struct.pack(">H", len(data)) + data
    entry = struct.pack(">H", FAMILY_WILD) + counted(b"") + counted(b"") \
        + counted(COOKIE_NAME) + counted(cookie)
    with open(path, "wb") as file:
        file.write(entry)
    os.chmod(path, 0o600)


def start_xvfb(authority, listen_tcp):
    read_end, write_end = os.pipe()
    listen = ["-listen", "tcp"] if listen_tcp else ["-nolisten", "tcp"]
    try:
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-auth", authority, "-noreset", *listen,
             "-screen", "0", "1280x1024x24"],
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


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def handshake(sock, cookie):
    """Sends the X connection setup; None when the server accepts it, else why not."""
    sock.sendall(struct.pack("<BxHHHHxx", 0x6C, 11, 0, len(COOKIE_NAME), len(cookie))
                 + padded(COOKIE_NAME) + padded(cookie))
    head = b""
    while len(head) < 8:
        chunk = sock.recv(8 - len(head))
        if not chunk:
            return "the server closed the connection during setup"
        head += chunk
    status, reason_length = head[0], head[1]
    if status == 1:
        return None
    reason = sock.recv(max(reason_length, 1)).rstrip(b"\0").decode(errors="replace")
    return f"setup refused (status {status}): {reason or 'no reason given'}"


def probe(address, cookie):
    """(answered, reason): reason is None when a client can open the display at address;
    answered is False when nothing took the connection at all."""
    family = socket.AF_INET if isinstance(address, tuple) else socket.AF_UNIX
    with socket.socket(family, socket.SOCK_STREAM) as sock:
        sock.settimeout(PROBE_TIMEOUT_SECONDS)
        try:
            sock.connect(address)
        except OSError as error:
            return False, f"connect: {error}"
        try:
            return True, handshake(sock, cookie)
        except OSError as error:
            return True, f"setup: {error}"


def probe_until_up(address, cookie, xvfb):
    """probe(), tried again for a while when nothing answers yet; a refusal is final."""
    deadline = time.monotonic() + PROBE_SECONDS
    while True:
        answered, reason = probe(address, cookie)
        if answered or time.monotonic() >= deadline or xvfb.poll() is not None:
            return reason
        time.sleep(0.1)


def ways_in(display, listen_tcp):
    """(name, address, DISPLAY value) to try, best first. The abstract socket is what
    clients try first and no other program can unlink; the socket file in /tmp can be,
    so loopback TCP comes before it."""
    path = f"/tmp/.X11-unix/X{display}"
    if not listen_tcp:
        return [("abstract socket", "\0" + path, f":{display}")]
    return [("loopback TCP", ("127.0.0.1", X_TCP_PORT + int(display)), f"127.0.0.1:{display}"),
            ("socket file", path, f":{display}")]


def open_display(authority, cookie):
    """Starts Xvfb and finds a way in for clients; TCP is switched on only when the
    abstract socket takes none. Returns (xvfb, DISPLAY value, reasons); xvfb is None
    when no way in was found, and reasons says why for each way tried."""
    reasons = []
    for listen_tcp in (False, True):
        xvfb, display = start_xvfb(authority, listen_tcp)
        if display is None:
            reasons.append("Xvfb did not report a display")
            continue
        for name, address, value in ways_in(display, listen_tcp):
            reason = probe_until_up(address, cookie, xvfb)
            if reason is None:
                return xvfb, value, reasons
            reasons.append(f"display {display} over {name}: {reason}")
        stop(xvfb, "Xvfb")
    return None, None, reasons


def session_environment(display, runtime_dir, authority):
    env = dict(os.environ)
    for name in ("DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID", "AT_SPI_BUS_ADDRESS",
                 "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env["DISPLAY"] = display
    env["XAUTHORITY"] = authority
    env["XDG_RUNTIME_DIR"] = runtime_dir
    return env


def start_bus(runtime_dir, env):
    """The session bus of this run, its socket in runtime_dir: (dbus-daemon, its
    address), or (None, None) when it gave no address."""
    read_end, write_end = os.pipe()
    try:
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             f"--address=unix:dir={runtime_dir}", f"--print-address={write_end}"],
            pass_fds=[write_end], env=env, stdout=subprocess.DEVNULL)
    finally:
        os.close(write_end)
    try:
        address = read_line(read_end, bus, BUS_READY_SECONDS)
    finally:
        os.close(read_end)
    if not address:
        stop(bus, "dbus-daemon")
        return None, None
    return bus, address


def run_command(command, env):
    """COMMAND's exit status; it is ended, by its pid, on every way out of here."""
    try:
        session = subprocess.Popen(command, env=env)
    except OSError as error:
        return fail(f"cannot run {command[0]}: {error}")
    try:
        status = session.wait(timeout=COMMAND_SECONDS)
        return 128 - status if status < 0 else status
    except subprocess.TimeoutExpired:
        print(f"x_session: no end after {COMMAND_SECONDS} s", file=sys.stderr)
        return 1
    finally:
        stop(session, command[0])


def run_in_session(command, env, runtime_dir):
    bus, address = start_bus(runtime_dir, env)
    if bus is None:
        return fail("dbus-daemon gave no bus address")
    try:
        return run_command(command, {**env, "DBUS_SESSION_BUS_ADDRESS": address})
    finally:
        stop(bus, "dbus-daemon")


def terminated(signum, _frame):
    """SIGTERM unwinds like SIGINT does, so that every clean-up below runs."""
    raise SystemExit(128 + signum)


def main(argv):
    if len(argv) < 2:
        return fail("usage: x_session.py COMMAND [ARG...]")
    if shutil.which("Xvfb") is None:
        print("x_session: Xvfb is not installed; skipped", file=sys.stderr)
        return SKIP
    if shutil.which("dbus-daemon") is None:
        return fail("dbus-daemon is not installed (package dbus-daemon)")
    signal.signal(signal.SIGTERM, terminated)
    with tempfile.TemporaryDirectory(prefix="ravelin-a11y-") as runtime_dir:
        os.chmod(runtime_dir, 0o700)
        authority = os.path.join(runtime_dir, "Xauthority")
        cookie = secrets.token_bytes(16)
        write_authority(authority, cookie)
        xvfb, display, reasons = open_display(authority, cookie)
        for reason in reasons:
            print(f"x_session: {reason}", file=sys.stderr)
        if xvfb is None:
            # The X server itself takes no client on this machine: nothing of ours to test.
            print("x_session: no X client can connect here; skipped", file=sys.stderr)
            return SKIP
        if reasons:
            print(f"x_session: clients use DISPLAY={display}", file=sys.stderr)
        try:
            return run_in_session(argv[1:], session_environment(display, runtime_dir, authority),
                                  runtime_dir)
        finally:
            stop(xvfb, "Xvfb")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
