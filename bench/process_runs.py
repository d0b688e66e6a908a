#!/usr/bin/env python3
"""Runs whole processes in turns and prints, per command, the medians of wall time, CPU
(user + system, from wait4's rusage in microseconds) and peak resident memory (ru_maxrss).

Usage: process_runs.py LAUNCH ROUNDS LABEL CMD... [::: LABEL CMD...]...
LAUNCH is bench/oneshot/launch.c built static: it forks, execs and waits, so that a child's
peak is its own and not this interpreter's, which a child forked from here would inherit.
Each round runs every command once, the order turned by one each round, so that a load on
the machine falls on all alike. Every run must exit 0. Prints one line per label:
  LABEL wall_ms_median wall_ms_p90 cpu_ms_median peak_kB_median
"""
import statistics
import subprocess
import sys


def parse(argv):
    commands, current = [], None
    for word in argv:
        if word == ":::":
            current = None
            continue
        if current is None:
            current = [word, []]
            commands.append(current)
        else:
            current[1].append(word)
    return commands


def run(command):
    done = subprocess.run([LAUNCH] + command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} exited {done.returncode}: "
                 f"{done.stderr.decode(errors='replace')}")
    wall_us, cpu_us, peak_kb = map(int, done.stdout.split())
    return wall_us / 1000, cpu_us / 1000, peak_kb


def main():
    global LAUNCH
    LAUNCH, rounds = sys.argv[1], int(sys.argv[2])
    commands = parse(sys.argv[3:])
    results = {label: [] for label, _ in commands}
    for _ in range(3):  # warm the page cache for all
        for _, command in commands:
            run(command)
    for r in range(rounds):
        turn = commands[r % len(commands):] + commands[:r % len(commands)]
        for label, command in turn:
            results[label].append(run(command))
    for label, _ in commands:
        rows = results[label]
        wall = sorted(row[0] for row in rows)
        print(f"{label} {statistics.median(wall):.3f} {wall[int(len(wall) * 0.9) - 1]:.3f} "
              f"{statistics.median(row[1] for row in rows):.3f} "
              f"{statistics.median(row[2] for row in rows):.0f}")


main()
