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
# Builds the example document's board, icons and sprite sheet into out/:
# seven files, rendered headlessly.
cd "$root"
"$build_dir/bin/TarvoCLI" build examples/Icons.tarvo -o out/
