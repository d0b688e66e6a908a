#!/usr/bin/env bash
# Sets up, builds and runs the console.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
dir="$root/build/run"
"$root/scripts/build.sh" "$dir"
echo "Built in $dir"
