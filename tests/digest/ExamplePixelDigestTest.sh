#!/usr/bin/env bash
# The bundled examples draw the pixels they always drew: every file their
# builds write, built on 1 and on 16 backend workers, has the MD5 of its
# decoded pixels (of its bytes, for other files) listed in
# example-pixel-digests.txt. A change that means to draw differently
# updates that list with the tool's output, and says so.
#
#   bash ExamplePixelDigestTest.sh <tarvo_output_digest> <source folder>
set -euo pipefail
tool="$1"
root="$2"
expected="$(dirname "${BASH_SOURCE[0]}")/example-pixel-digests.txt"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
documents=("$root"/examples/Badge.tarvo "$root"/examples/Icons.tarvo "$root"/examples/Poster.tarvo
           "$root"/examples/Showcase.tarvo)
status=0
for workers in 1 16; do
  "$tool" "$workers" "$work/out" "${documents[@]}" >"$work/digest-$workers.txt"
  if ! diff "$expected" "$work/digest-$workers.txt"; then
    echo "$workers workers: the pixels differ from $expected" >&2
    status=1
  fi
done
[ "$status" = 0 ] && echo "same pixels on 1 and 16 workers ($(wc -l <"$expected") files)"
exit "$status"
