#!/usr/bin/env python3
"""Runs the shell blocks of README.md and of each docs/*.md page as written, in order, as a
reader pastes them after ./scripts/run.sh: in a folder laid out as the clone (build/run/bin
holds plcsim, ravelin-cli and ravelin-bus), one bash for all blocks of a file, a fresh one
for each file, since each page starts what it needs. Every sh or console block carries a
mark on the line before it: <!-- readme-test: run --> or <!-- readme-test: skip: WHY -->.
A console block's "$ " lines are run and what they print must be the lines the file shows
under them.

No block reaches a real port: COM1..COM6 start at /dev/null, and before each console block
COM1 must be a pseudo-terminal (plcsim's, or a port of ravelin-bus).
Usage: readme_test.py SOURCE_DIR PLCSIM CLI BUS
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

SHELL_LANGUAGES = {"sh", "bash", "shell", "console"}
MARK = re.compile(r"<!-- readme-test: (run|skip: .+) -->")


def blocks(lines):
    """(line number, language, body lines, mark) of each fenced block."""
    found = []
    i = 0
    while i < len(lines):
        fence = re.match(r"^```(\w*)", lines[i])
        if not fence:
            i += 1
            continue
        start = i
        end = next(j for j in range(i + 1, len(lines)) if lines[j].startswith("```"))
        mark = MARK.fullmatch(lines[start - 1].strip()) if start > 0 else None
        found.append((start + 1, fence.group(1), lines[start + 1:end], mark))
        i = end + 1
    return found


def guard(where):
    return (
        'case "${RAVELIN_COM1:-}" in /dev/pts/*) ;; *)\n'
        f'  echo "{where}: COM1 is \'$RAVELIN_COM1\', not plcsim\'s pty: stopped" >&2\n'
        "  exit 1 ;;\nesac\n"
    )


def console_steps(name, line, body):
    """Bash that runs each "$ " line and compares its output with the lines under it."""
    out = []
    steps = []
    for offset, text in enumerate(body):
        if text.startswith("$ "):
            steps.append((line + 1 + offset, text[2:], []))
        elif steps:
            steps[-1][2].append(text)
    for at, command, expected in steps:
        out.append("cat >\"$work/expected\" <<'README_EXPECTED'\n" + "\n".join(expected)
                   + "\nREADME_EXPECTED\n")
        out.append(f'{{ {command}\n}} >"$work/got" 2>&1 || true\n')
        out.append(f'diff -u "$work/expected" "$work/got" >&2 || '
                   f'{{ echo "{name} line {at}: {command!r} printed otherwise (above)" >&2; '
                   "failures=$((failures + 1)); }\n")
    return "".join(out)


def script(name, lines):
    parts = [
        "set -uo pipefail\n",
        "export RAVELIN_JOURNAL=off\n",
        "for n in 1 2 3 4 5 6; do export RAVELIN_COM$n=/dev/null; done\n",
        "failures=0\n",
        # What the blocks start in the background ends with this shell, by pid.
        "trap 'for p in $(jobs -p); do kill \"$p\" 2>/dev/null; done; wait' EXIT\n",
    ]
    problems = []
    ran = 0
    for line, language, body, mark in blocks(lines):
        if language not in SHELL_LANGUAGES:
            continue
        if mark is None:
            problems.append(f"{name} line {line}: a {language} block without a readme-test mark")
            continue
        if mark.group(1) != "run":
            print(f"{name} line {line}: {mark.group(1)}")
            continue
        ran += 1
        if language == "console":
            parts.append(guard(f"{name} line {line}") + console_steps(name, line, body))
        else:
            parts.append("set -e\n" + "\n".join(body) + "\nset +e\n")
    parts.append('exit "$failures"\n')
    return "".join(parts), problems, ran


def run_file(root, name, plcsim, cli, bus):
    """Runs one file's blocks in a clone of its own; the number of blocks run, or None."""
    with open(os.path.join(root, name), encoding="utf-8") as f:
        text, problems, ran = script(name, f.read().splitlines())
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    with tempfile.TemporaryDirectory() as clone:
        bin_dir = os.path.join(clone, "build", "run", "bin")
        os.makedirs(bin_dir)
        os.symlink(os.path.realpath(plcsim), os.path.join(bin_dir, "plcsim"))
        os.symlink(os.path.realpath(cli), os.path.join(bin_dir, "ravelin-cli"))
        os.symlink(os.path.realpath(bus), os.path.join(bin_dir, "ravelin-bus"))
        work = os.path.join(clone, "work")
        os.makedirs(work)
        env = dict(os.environ, TMPDIR=work, work=work)
        result = subprocess.run(["bash", "-c", text], cwd=clone, env=env, timeout=120)
    print(f"{name}: {ran} blocks run")
    if problems or result.returncode != 0:
        print(f"FAIL: {name}: its blocks did not run as it shows them", file=sys.stderr)
        return None
    return ran


def main():
    root, plcsim, cli, bus = sys.argv[1:5]
    names = ["README.md"] + sorted(
        os.path.relpath(path, root) for path in glob.glob(os.path.join(root, "docs", "*.md")))
    results = [run_file(root, name, plcsim, cli, bus) for name in names]
    if None in results:
        return 1
    print(f"every block of {len(names)} files ran as they show it ({sum(results)} blocks)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
