#!/usr/bin/python3
"""x_session.py leaves nothing running, however it ends: its COMMAND done, no end of
COMMAND in the time it gives it, or SIGTERM to it. COMMAND here says its own pid and
the pid of the session bus it runs on, then waits or ends; once x_session.py has
ended, neither of them, nor any other process x_session.py started (Xvfb, the bus),
may still run, and its private folder must be gone. Whatever is found running is
ended by its pid and named.

Usage: x_session_test.py X_SESSION_PY
Exit status: 0 when every case passes, 1 otherwise, 77 when Xvfb or dbus-send is
missing (x_session.py skips).
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

SKIP = 77
END_SECONDS = 60  # ample for x_session.py to end after its command did or was due to
BUS_PID_CALL = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                "org.freedesktop.DBus.GetConnectionUnixProcessID", "string:org.freedesktop.DBus"]
# Prints "<own pid> <bus pid>", then `then`; exec keeps the pid the one it printed.
SAYS_PIDS = ('echo "$$ $(' + " ".join(BUS_PID_CALL) + ' | sed -n "s/.*uint32 //p")"; ')

# (name, what COMMAND does after saying its pids, seconds x_session.py gives it,
#  SIGTERM to x_session.py once the pids are said, x_session.py's exit status)
CASES = [
    ("command ends", "exit 3", 120, False, 3),
    ("no end in time", "exec sleep 300", 2, False, 1),
    ("SIGTERM to x_session", "exec sleep 300", 120, True, 128 + signal.SIGTERM),
]


def children(pid):
    """The pids whose parent is `pid`, from /proc."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as file:
                fields = file.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def running(pid):
    """The process's name while it runs (a zombie is done), else None."""
    try:
        with open(f"/proc/{pid}/stat") as file:
            head, rest = file.read().rsplit(")", 1)
    except OSError:
        return None
    return None if rest.split()[0] == "Z" else head.split("(", 1)[1]


def run_case(x_session, then, seconds, sigterm, errors):
    """(x_session.py's exit status, {pid: name} of what it started or ran on). Its
    stderr goes to the file `errors`: a pipe would stay open as long as anything
    left running holds it."""
    env = dict(os.environ, RAVELIN_X_SESSION_SECONDS=str(seconds))
    session = subprocess.Popen([sys.executable, x_session, "sh", "-c", SAYS_PIDS + then],
                               env=env, stdout=subprocess.PIPE, stderr=errors, text=True)
    line = session.stdout.readline().split()
    watched = {pid: running(pid) or "?" for pid in children(session.pid)}
    if len(line) == 2 and all(word.isdigit() for word in line):
        watched.update({int(line[0]): "COMMAND", int(line[1]): "session bus"})
    elif session.poll() != SKIP:
        watched["no pids"] = f"COMMAND said {line!r}, not its pid and the bus's"
    if sigterm:
        session.send_signal(signal.SIGTERM)
    try:
        status = session.wait(timeout=END_SECONDS)
    except subprocess.TimeoutExpired:
        session.kill()
        status = session.wait()
    session.stdout.close()
    return status, watched


def left_running(watched):
    """What still runs of `watched`, each ended by its pid here."""
    left = []
    for pid, name in watched.items():
        if isinstance(pid, int) and running(pid):
            left.append(f"{name} (pid {pid})")
            os.kill(pid, signal.SIGKILL)
        elif not isinstance(pid, int):
            left.append(name)
    return left


def private_folders():
    """x_session.py's folders (XDG_RUNTIME_DIR, the bus's socket) in the temporary folder."""
    top = tempfile.gettempdir()
    return [os.path.join(top, name) for name in os.listdir(top) if name.startswith("ravelin-a11y-")]


def main(argv):
    if len(argv) != 2:
        print("usage: x_session_test.py X_SESSION_PY", file=sys.stderr)
        return 1
    if shutil.which("dbus-send") is None:
        print("SKIP: dbus-send is not installed (package dbus-bin)")
        return SKIP
    failures = 0
    for name, then, seconds, sigterm, want in CASES:
        folders = set(private_folders())
        with tempfile.TemporaryFile(mode="w+") as errors:
            status, watched = run_case(argv[1], then, seconds, sigterm, errors)
            if status == SKIP:
                print("SKIP: x_session.py skipped (no Xvfb, or no X client connects here)")
                return SKIP
            problems = [f"exit status {status}, not {want}"] if status != want else []
            left = left_running(watched)
            if left:
                problems.append(f"still running: {', '.join(left)}")
            for folder in sorted(set(private_folders()) - folders):
                problems.append(f"left: {folder}")
                shutil.rmtree(folder, ignore_errors=True)
            errors.seek(0)
            said = errors.read()
        if problems:
            failures += 1
            print(f"FAILED {name}: {'; '.join(problems)}\n{said}")
        else:
            print(f"{name}: exit status {status}; ended: "
                  + ", ".join(f"{n} (pid {p})" for p, n in watched.items()))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
