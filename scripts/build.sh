#!/usr/bin/env bash
# Configures and builds out of tree. Usage: build.sh <build-dir> [cmake options...]
# BUILD_TYPE sets the build type (RelWithDebInfo), JOBS the parallel jobs (all processors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$dir" -j "${JOBS:-$(nproc)}"
