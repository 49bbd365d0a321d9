#!/usr/bin/env bash
# Installs what is missing, builds everything (library, program, tests,
# benchmarks, fuzz replays) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-"$root/build"}
export TARVO_BUILD_DIR="$build_dir"

bash "$root/scripts/setup.sh"
jobs=$(nproc)
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVO_BUILD_TESTS=ON -DTARVO_BUILD_BENCH=ON >/dev/null
cmake --build "$build_dir" -j "$jobs"
cd "$build_dir"
ctest --output-on-failure -j "$jobs"
