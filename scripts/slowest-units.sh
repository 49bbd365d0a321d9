#!/usr/bin/env bash
# Lists the slowest steps of a build folder's last build from its
# .ninja_log, so the CI budget's big translation units stay visible.
#
#   bash scripts/slowest-units.sh [build folder] [count]
#
# The build folder defaults to build/, count to 25. Prints the slowest steps
# (compiles and links) with their wall seconds, the task time summed by
# kind (library, tests, benchmarks, fuzz, command line, links), the build's
# wall span, and the steps still running in its last tenth, which are the
# ones that hold up the end of a parallel build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-"$root/build"}
count=${2:-25}
log="$build_dir/.ninja_log"
[ -f "$log" ] || { echo "slowest-units: no $log (build there first)" >&2; exit 1; }

# Ninja appends a line per output and step; a step rebuilt later appends
# again, so the last line of each output counts. A step with several outputs
# has one line per output, all with the same times: keep one of them.
awk -F '\t' -v count="$count" '
  /^#/ { next }
  { start[$4] = $1; end[$4] = $2 }
  END {
    span_start = -1; span_end = 0
    for (out in start) {
      key = start[out] "\t" end[out]
      if (key in seen && out !~ /\.o$/) { continue }
      seen[key] = 1
      ms = end[out] - start[out]
      if (span_start < 0 || start[out] < span_start) { span_start = start[out] }
      if (end[out] > span_end) { span_end = end[out] }
      kind = "other"
      if (out ~ /\.o$/) {
        if (out ~ /^tests\//) kind = "test compiles"
        else if (out ~ /^bench\//) kind = "benchmark compiles"
        else if (out ~ /^fuzz\//) kind = "fuzz compiles"
        else if (out ~ /^TarvoCLI\//) kind = "command-line compiles"
        else kind = "library compiles"
      } else if (out ~ /^(bin|lib)\//) {
        kind = "links"
      }
      task[kind] += ms
      total += ms
      steps[out] = ms
      n++
    }
    printf "build span %.1f s wall, %d steps, %.1f s task time (%.1f in parallel on average)\n", \
      (span_end - span_start) / 1000, n, total / 1000, (span_end > span_start) ? total / (span_end - span_start) : 0
    for (kind in task) { printf "  %-22s %8.1f s\n", kind, task[kind] / 1000 }
    printf "slowest %d steps (wall seconds):\n", count
    cmd = "sort -t \"\t\" -k1,1nr | head -n " count
    for (out in steps) { printf "%d\t%s\n", steps[out], out | cmd }
    close(cmd)
    tail_from = span_end - (span_end - span_start) / 10
    printf "running in the last tenth of the span (after %.1f s):\n", (tail_from - span_start) / 1000
    cmd = "sort -t \"\t\" -k1,1n"
    for (out in steps) {
      if (end[out] > tail_from && steps[out] > 5000) {
        printf "%d\t%.1f s from %.1f s\t%s\n", start[out], steps[out] / 1000, (start[out] - span_start) / 1000, out | cmd
      }
    }
    close(cmd)
  }' "$log" | awk -F '\t' '
  /^[0-9]+\t[^\t]+$/ { printf "  %7.1f  %s\n", $1 / 1000, $2; next }
  /^[0-9]+\t/ { printf "  %s  %s\n", $2, $3; next }
  { print }'
