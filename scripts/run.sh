#!/usr/bin/env bash
# Installs what is missing, builds the program and runs its main job on the
# bundled example document.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-"$root/build"}
export TARVO_BUILD_DIR="$build_dir"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target TarvoCLI
# The build command lands with the document pipeline; until then the program
# shows what it offers.
"$build_dir/bin/TarvoCLI" --help
