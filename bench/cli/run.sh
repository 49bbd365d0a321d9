#!/usr/bin/env bash
# The build benchmark: `TarvoCLI build` of a generated document of 1,000
# icons beside resvg-js rendering the 1,000 equivalent SVG files to PNG
# files (files per second), and of one 2048 x 2048 page of 400 rounded
# rectangles and 200 stroked circles beside resvg-js and rsvg-convert. The
# page is also built with the fastest PNG compression: the peers write
# larger files with less effort, so that line compares like with like.
# Installs the peers when missing (librsvg2-bin through apt, @resvg/resvg-js
# through npm into a temporary folder). Not part of CI.
#
#   bash bench/cli/run.sh [build folder] [runs]     # default: build, 3
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${1:-build}"
runs="${2:-3}"
if ! command -v rsvg-convert >/dev/null; then
  if [ "$(id -u)" = 0 ]; then apt-get install -y librsvg2-bin >/dev/null; else sudo apt-get install -y librsvg2-bin >/dev/null; fi
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
npm install --prefix "$work/peers" --no-save --silent @resvg/resvg-js >/dev/null
ninja -C "$build" -j 3 TarvoCLI >/dev/null
cli="$(cd "$build" && pwd)/bin/TarvoCLI"
python3 "$here/make-icons.py" "$work/in"
export NODE_PATH="$work/peers/node_modules"

seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); echo "$end - $start" | bc; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ours_icons=(); peer_icons=(); ours_page=(); ours_fast=(); resvg_page=(); rsvg_page=()
for _ in $(seq "$runs"); do
  rm -rf "$work/out"
  ours_icons+=("$(seconds "$cli" build "$work/in/icons.tarvo" -o "$work/out/ours")")
  peer_icons+=("$(node "$here/resvg-build.js" "$work/in/svg" "$work/out/resvg" | sed 's/.*"seconds":\([0-9.e-]*\).*/\1/')")
  ours_page+=("$(seconds "$cli" build "$work/in/page.tarvo" -o "$work/out/ours-page")")
  ours_fast+=("$(seconds "$cli" build "$work/in/page-speed.tarvo" -o "$work/out/ours-fast")")
  resvg_page+=("$(node "$here/resvg-build.js" "$work/in/page.svg" "$work/out/resvg-page" | sed 's/.*"seconds":\([0-9.e-]*\).*/\1/')")
  rsvg_page+=("$(seconds rsvg-convert -o "$work/out/rsvg-page.png" "$work/in/page.svg")")
done
m() { printf '%s\n' "$@" | median; }
oi=$(m "${ours_icons[@]}"); pi=$(m "${peer_icons[@]}")
op=$(m "${ours_page[@]}"); of=$(m "${ours_fast[@]}"); rp=$(m "${resvg_page[@]}"); sp=$(m "${rsvg_page[@]}")
printf 'icons: TarvoCLI build %.3f s (%.0f files/s), resvg-js %.3f s (%.0f files/s), ours/peer %.2fx\n' \
  "$oi" "$(echo "1000 / $oi" | bc -l)" "$pi" "$(echo "1000 / $pi" | bc -l)" "$(echo "$oi / $pi" | bc -l)"
printf 'page: TarvoCLI build %.3f s, resvg-js %.3f s (ours/peer %.2fx), rsvg-convert %.3f s (ours/peer %.2fx)\n' \
  "$op" "$rp" "$(echo "$op / $rp" | bc -l)" "$sp" "$(echo "$op / $sp" | bc -l)"
kb() { echo $(( $(stat -c %s "$1") / 1024 )); }
printf 'page, fastest PNG compression: TarvoCLI build %.3f s (ours/resvg-js %.2fx, ours/rsvg-convert %.2fx)\n' \
  "$of" "$(echo "$of / $rp" | bc -l)" "$(echo "$of / $sp" | bc -l)"
printf 'page files: ours %s KB (fastest compression %s KB), resvg-js %s KB, rsvg-convert %s KB\n' \
  "$(kb "$work/out/ours-page/page/Page.png")" "$(kb "$work/out/ours-fast/page/Page.png")" \
  "$(kb "$work/out/resvg-page/page.png")" "$(kb "$work/out/rsvg-page.png")"
