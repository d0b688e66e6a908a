#!/usr/bin/env bash
# ravelin-cli.exe under wine against plcsim, each row of cli_cases.txt run by the Linux
# ravelin-cli and by the .exe: the request frames plcsim logs must be the row's literal bytes
# for both, and stdout, stderr and the exit status the same. COM1 and COM2 are mapped in
# wine's port table to plcsim's ptys, in one prefix of the test's own, inside a mount
# namespace where no COM name can reach a real port (tests/platform/wine_sandbox.sh).
# Usage: cli_wine_check.sh <source-dir> <work-dir> <ravelin-cli> <plcsim> <ravelin-cli.exe>
set -euo pipefail
src=$1
work=$2
cli=$3
plcsim=$4
exe=$5
here=$(cd "$(dirname "$0")" && pwd)
. "$src/tests/platform/wine_check.sh"
. "$here/cli_wine_rows.sh"

if [ "${6:-}" = --inside ]; then
  wine=$7
  run_rows_inside "$wine" # hides the machine's ports first (wine_prefix)
  exit $?
fi

need_wine
need_sandbox

rm -rf "$work"
mkdir -p "$work/prefix-tmp" "$work/state"
trap wine_cleanup EXIT

wine_plcsim com1 --exception 0x100:2
wine_plcsim com2 --silent

"${sandbox[@]}" bash "$0" "$src" "$work" "$cli" "$plcsim" "$exe" --inside "$wine"
