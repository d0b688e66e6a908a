#!/usr/bin/env python3
"""How far each poll of `ravelin-cli --poll 100` lies from its schedule, in microseconds,
beside an anchor that does the same work: a loop here that sends the same request at
absolute deadlines (clock_nanosleep to the deadline, write, read the reply).

Both are timed the same way: plcsim runs with --log, and each request's "rx" line is stamped
as it arrives here (CLOCK_MONOTONIC). The error of poll k is its stamp less k periods, less
the median of that over the run (plcsim's frame gap and this reader's latency are a constant
there, on both alike): how far polls stray from an even schedule, and whether that grows.

Usage: schedule_error.py BIN_DIR POLLS   (starts plcsim on a new pty and ends it by its pid)
"""
import os
import statistics
import subprocess
import sys
import termios
import threading
import time
import tty

PERIOD_NS = 100_000_000
REQUEST = bytes.fromhex("01030000000AC5CD")  # read 10 registers from 0, station 1
REPLY_SIZE = 25


def stamp_lines(stream, stamps):
    for line in stream:
        if line.startswith(b"rx "):
            stamps.append(time.monotonic_ns())


def anchor(device, polls):
    fd = os.open(device, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd)
    termios.tcflush(fd, termios.TCIOFLUSH)
    start = time.clock_gettime_ns(time.CLOCK_MONOTONIC) + PERIOD_NS
    for k in range(polls):
        deadline = start + k * PERIOD_NS
        time.clock_nanosleep(time.CLOCK_MONOTONIC, deadline / 1e9, time.TIMER_ABSTIME) \
            if hasattr(time, "clock_nanosleep") else time.sleep(max(0, (deadline - time.monotonic_ns()) / 1e9))
        os.write(fd, REQUEST)
        got = b""
        while len(got) < REPLY_SIZE:
            got += os.read(fd, REPLY_SIZE - len(got))
    os.close(fd)


def errors_us(stamps):
    offsets = [t - k * PERIOD_NS for k, t in enumerate(stamps)]
    middle = statistics.median(offsets)
    return [(o - middle) / 1000 for o in offsets]


def report(label, stamps, polls):
    if len(stamps) != polls:
        sys.exit(f"{label}: {len(stamps)} requests seen, {polls} expected")
    e = errors_us(stamps)
    tenth = max(1, len(e) // 10)
    a = sorted(abs(x) for x in e)
    print(f"{label}: |schedule error| median {statistics.median(a):.0f} us, p90 "
          f"{a[int(len(a) * 0.9) - 1]:.0f} us, max {a[-1]:.0f} us; drift: first tenth "
          f"{statistics.median(e[:tenth]):.0f} us, last tenth {statistics.median(e[-tenth:]):.0f} us")


def main():
    bin_dir, polls = sys.argv[1], int(sys.argv[2])
    sim = subprocess.Popen([f"{bin_dir}/plcsim", "--log"], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
    try:
        first = sim.stdout.readline().decode().strip()
        if not first.startswith("RAVELIN_COM1="):
            sys.exit("plcsim did not start: " + first)
        device = first.split("=", 1)[1]
        stamps = []
        reader = threading.Thread(target=stamp_lines, args=(sim.stderr, stamps), daemon=True)
        reader.start()
        env = dict(os.environ, RAVELIN_JOURNAL="off")
        for label in ("ravelin-cli --poll 100", "anchor: a loop at absolute deadlines"):
            stamps.clear()
            if label.startswith("ravelin"):
                cli = subprocess.Popen([f"{bin_dir}/ravelin-cli", "-p", device, "--poll", "100",
                                        "--count", str(polls), "read-registers", "0", "10"],
                                       env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE)
                _, status, usage = os.wait4(cli.pid, 0)
                if status != 0:
                    sys.exit(f"ravelin-cli --poll ended with status {status}")
                summary = cli.stderr.read().decode(errors="replace").strip().splitlines()
                print("\n".join("  " + line for line in summary[-3:]))
                cpu = (usage.ru_utime + usage.ru_stime) * 1000 / polls
                print(f"ravelin-cli --poll 100: CPU per poll {cpu:.3f} ms (user + system)")
            else:
                anchor(device, polls)
            time.sleep(0.05)  # the last rx line
            report(label, list(stamps), polls)
    finally:
        sim.kill()
        sim.wait()


main()
