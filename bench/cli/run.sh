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
#   TARVO_BASELINE_BUILD=<other build folder> bash bench/cli/run.sh ...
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

# Every program is timed as a whole process (node's start-up counted, as
# ours is): wall seconds and CPU seconds (user + system). The peers run as
# many times as ours, alternating. TARVO_BASELINE_BUILD names a second build
# folder (an earlier commit) whose TarvoCLI runs beside ours in the same
# loop, so that a change is measured side by side on a loaded machine.
baseline="${TARVO_BASELINE_BUILD:-}"
if [ -n "$baseline" ]; then
  base_cli="$(cd "$baseline" && pwd)/bin/TarvoCLI"
  base_env=(env LD_LIBRARY_PATH="$(cd "$baseline" && pwd)/lib")
fi
timed() { local out; out="$(mktemp)"; /usr/bin/time -f '%e %U %S' -o "$out" "$@" >/dev/null 2>&1; awk '{ printf "%s %.3f\n", $1, $2 + $3 }' "$out"; rm -f "$out"; }
declare -A wall cpu
record() { local name="$1"; shift; local w c; read -r w c < <(timed "$@"); wall[$name]+="$w "; cpu[$name]+="$c "; }
# Each run takes the programs of a document in a rotated order: whichever
# runs first meets colder caches and a different load, so every program
# takes each place in turn.
step() {
  case "$1" in
    ours_icons) record ours_icons "$cli" build "$work/in/icons.tarvo" -o "$work/out/ours" ;;
    base_icons) record base_icons "${base_env[@]}" "$base_cli" build "$work/in/icons.tarvo" -o "$work/out/base" ;;
    peer_icons) record peer_icons node "$here/resvg-build.js" "$work/in/svg" "$work/out/resvg" ;;
    ours_page) record ours_page "$cli" build "$work/in/page.tarvo" -o "$work/out/ours-page" ;;
    base_page) record base_page "${base_env[@]}" "$base_cli" build "$work/in/page.tarvo" -o "$work/out/base-page" ;;
    ours_fast) record ours_fast "$cli" build "$work/in/page-speed.tarvo" -o "$work/out/ours-fast" ;;
    base_fast) record base_fast "${base_env[@]}" "$base_cli" build "$work/in/page-speed.tarvo" -o "$work/out/base-fast" ;;
    resvg_page) record resvg_page node "$here/resvg-build.js" "$work/in/page.svg" "$work/out/resvg-page" ;;
    rsvg_page) record rsvg_page rsvg-convert -o "$work/out/rsvg-page.png" "$work/in/page.svg" ;;
  esac
}
rotated() { # shift, then the steps: the steps from place shift % count on, then the rest
  local shift="$1"; shift
  local steps=("$@") n=$# k
  for ((k = 0; k < n; ++k)); do step "${steps[$(( (k + shift) % n ))]}"; done
}
icon_steps=(ours_icons peer_icons)
page_steps=(ours_page ours_fast resvg_page rsvg_page)
if [ -n "$baseline" ]; then
  icon_steps=(ours_icons base_icons peer_icons)
  page_steps=(ours_page base_page ours_fast base_fast resvg_page rsvg_page)
fi
for ((run = 0; run < runs; ++run)); do
  rm -rf "$work/out"
  rotated "$run" "${icon_steps[@]}"
  rotated "$run" "${page_steps[@]}"
done
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
spread() { tr ' ' '\n' | grep . | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.2f-%.2f", lo, hi }'; }
mw() { echo "${wall[$1]}" | median; }
mc() { echo "${cpu[$1]}" | median; }
line() { # name label peer
  printf '%-34s wall %.3f s (%s) CPU %.3f s (%s); /%s wall %.2fx CPU %.2fx\n' "$2" "$(mw "$1")" \
    "$(echo "${wall[$1]}" | spread)" "$(mc "$1")" "$(echo "${cpu[$1]}" | spread)" "$3" \
    "$(echo "$(mw "$1") / $(mw "$4")" | bc -l)" "$(echo "$(mc "$1") / $(mc "$4")" | bc -l)"
}
echo "medians of $runs runs (range in brackets)"
printf '%-34s wall %.3f s CPU %.3f s\n' "icons: resvg-js" "$(mw peer_icons)" "$(mc peer_icons)"
line ours_icons "icons: TarvoCLI build" resvg-js peer_icons
[ -n "$baseline" ] && line base_icons "icons: baseline TarvoCLI build" resvg-js peer_icons
printf '%-34s wall %.3f s CPU %.3f s\n' "page: resvg-js" "$(mw resvg_page)" "$(mc resvg_page)"
printf '%-34s wall %.3f s CPU %.3f s\n' "page: rsvg-convert" "$(mw rsvg_page)" "$(mc rsvg_page)"
line ours_page "page: TarvoCLI build" resvg-js resvg_page
[ -n "$baseline" ] && line base_page "page: baseline TarvoCLI build" resvg-js resvg_page
line ours_fast "page, fastest PNG: TarvoCLI build" resvg-js resvg_page
[ -n "$baseline" ] && line base_fast "page, fastest PNG: baseline" resvg-js resvg_page
line ours_page "page: TarvoCLI build" rsvg-convert rsvg_page
if [ -n "$baseline" ]; then
  line ours_icons "icons: ours" baseline base_icons
  line ours_page "page: ours" baseline base_page
  line ours_fast "page, fastest PNG: ours" baseline base_fast
fi
kb() { echo $(( $(stat -c %s "$1") / 1024 )); }
printf 'page files: ours %s KB (fastest compression %s KB), resvg-js %s KB, rsvg-convert %s KB\n' \
  "$(kb "$work/out/ours-page/page/Page.png")" "$(kb "$work/out/ours-fast/page/Page.png")" \
  "$(kb "$work/out/resvg-page/page.png")" "$(kb "$work/out/rsvg-page.png")"
