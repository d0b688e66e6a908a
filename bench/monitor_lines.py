#!/usr/bin/env python3
"""Helpers of bench/bus_monitor.sh.

compare JOURNAL MONITOR [--tail]
                          the master's journal and the monitor's --json, transaction by
                          transaction (slave, request, response, status, values); prints
                          "transactions N, wrong W" and each wrong pair. --tail: the monitor's
                          last N only (before them, frames that garbage happened to make)
flood PORT SECONDS KIND   writes to PORT as fast as the line takes it for SECONDS: KIND
                          "frames" is requests and replies of station 9 back to back, "garbage"
                          random bytes
"""
import json
import os
import random
import sys
import termios
import time
import tty


def transactions(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if '"request"' in line:
                yield json.loads(line)


def essence(t):
    return (t.get("slave"), t.get("request"), t.get("response"), t.get("status"),
            json.dumps(t.get("values")))


def compare(journal, monitor, tail):
    master = list(transactions(journal))
    watched = list(transactions(monitor))
    if tail and len(watched) > len(master):
        print(f"before them: {len(watched) - len(master)} transactions made of garbage")
        watched = watched[len(watched) - len(master):]
    wrong = 0
    for k in range(max(len(master), len(watched))):
        a = essence(master[k]) if k < len(master) else None
        b = essence(watched[k]) if k < len(watched) else None
        if a != b:
            wrong += 1
            if wrong <= 10:
                print(f"  #{k + 1}: master {a}\n        monitor {b}")
    statuses = {}
    for t in master:
        statuses[t.get("status")] = statuses.get(t.get("status"), 0) + 1
    print(f"transactions {len(master)} (monitor {len(watched)}), wrong {wrong}; the master's "
          f"statuses: {statuses}")
    return 0 if wrong == 0 else 1


def crc(frame):
    value = 0xFFFF
    for byte in frame:
        value ^= byte
        for _ in range(8):
            value = (value >> 1) ^ 0xA001 if value & 1 else value >> 1
    return bytes(frame) + bytes([value & 0xFF, value >> 8])


def flood(port, seconds, kind):
    fd = os.open(port, os.O_RDWR | os.O_NOCTTY)
    tty.setraw(fd, termios.TCSANOW)
    if kind == "frames":
        pair = crc([9, 3, 0, 0, 0, 4]) + crc([9, 3, 8, 0x10, 0, 0x10, 1, 0x10, 2, 0x10, 3])
        block = pair * 20
    else:
        rng = random.Random(7)
        block = None
    end = time.monotonic() + seconds
    written = 0
    while time.monotonic() < end:
        data = block if block is not None else bytes(rng.getrandbits(8) for _ in range(420))
        written += os.write(fd, data)
    os.close(fd)
    print(f"flood {kind}: {written} bytes in {seconds} s")


if __name__ == "__main__":
    if sys.argv[1] == "compare":
        sys.exit(compare(sys.argv[2], sys.argv[3], sys.argv[4:] == ["--tail"]))
    flood(sys.argv[2], float(sys.argv[3]), sys.argv[4])
