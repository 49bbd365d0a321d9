#!/usr/bin/env bash
# Prints the MD5 of the decoded pixels of every file that the bundled
# examples and the build benchmark's documents (bench/cli/make-icons.py)
# write, built on 1 and on 16 backend workers, and checks that both worker
# counts give the same lines. With a file argument it compares the lines
# with that file (a digest kept from an earlier commit) instead of
# printing them. Not part of CI.
#
#   bash bench/digest/run.sh [build folder] [kept digest]   # default: build
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-build}"
kept="${2:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ninja -C "$build" -j 3 tarvo_output_digest >/dev/null
python3 "$root/bench/cli/make-icons.py" "$work/in" >/dev/null
documents=("$root"/examples/Badge.tarvo "$root"/examples/Icons.tarvo "$root"/examples/Poster.tarvo
           "$root"/examples/Showcase.tarvo "$work"/in/icons.tarvo "$work"/in/page.tarvo "$work"/in/page-speed.tarvo)
for workers in 1 16; do
  "$build/bin/tarvo_output_digest" "$workers" "$work/out-$workers" "${documents[@]}" >"$work/digest-$workers.txt"
done
if ! cmp -s "$work/digest-1.txt" "$work/digest-16.txt"; then
  echo "1 and 16 workers drew different pixels:" >&2
  diff "$work/digest-1.txt" "$work/digest-16.txt" >&2 || true
  exit 1
fi
if [ -z "$kept" ]; then
  cat "$work/digest-1.txt"
  exit 0
fi
if ! diff "$kept" "$work/digest-1.txt"; then
  echo "the pixels differ from $kept" >&2
  exit 1
fi
echo "same pixels as $kept ($(wc -l <"$kept") files, 1 and 16 workers)"
