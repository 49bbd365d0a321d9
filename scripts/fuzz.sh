#!/usr/bin/env bash
# Builds fuzz targets with afl-g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs afl-fuzz on each for a short time,
# starting from its seed corpus. Fails when a run finds a crash or a hang.
#
#   bash scripts/fuzz.sh [seconds] [target...]     (default: 60 s, the CI set)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-"$root/build"}
fuzz_dir="$build_dir-fuzz"
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # Parsers of untrusted documents that CI fuzzes on every run.
  targets=(Unserialiser RTFReader ImageLoad TGADecoder PNGDecoder JPEGDecoder WebPDecoder icc_profile)
fi

command -v afl-fuzz >/dev/null || { echo "fuzz: afl-fuzz is not installed (apt-get install afl++)" >&2; exit 1; }

present=()
for t in "${targets[@]}"; do
  if [ -f "$root/fuzz/$t/$t.cpp" ]; then present+=("$t"); else echo "fuzz: no target $t, skipped" >&2; fi
done
[ ${#present[@]} -gt 0 ] || exit 0

CC=afl-gcc CXX=afl-g++ cmake -S "$root" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVO_EXPRTK_DIR="$build_dir/_deps/exprtk" \
  -DTARVO_FUZZ=ON -DTARVO_SANITIZE=ON -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF >/dev/null
AFL_QUIET=1 cmake --build "$fuzz_dir" -j "$(nproc)" --target "${present[@]/#/fuzz_}"

export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
pids=()
for t in "${present[@]}"; do
  out="$fuzz_dir/findings/$t"
  rm -rf "$out"
  mkdir -p "$out"
  afl-fuzz -m none -t 2000 -V "$seconds" -i "$root/fuzz/$t/corpus" -o "$out" -- "$fuzz_dir/bin/fuzz_$t" @@ \
    >"$out.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!present[@]}"; do
  t=${present[$i]}
  wait "${pids[$i]}" || { echo "fuzz: afl-fuzz failed for $t (see $fuzz_dir/findings/$t.log)" >&2; status=1; continue; }
  crashes=$(find "$fuzz_dir/findings/$t" -path '*crashes/id*' | head -5)
  # A hang under afl-fuzz's short limit can be a loaded machine: an input
  # counts only when it still runs past a generous limit on its own.
  hangs=""
  while IFS= read -r input; do
    [ -n "$input" ] || continue
    if ! timeout 30 "$fuzz_dir/bin/fuzz_$t" "$input" >/dev/null 2>&1; then
      hangs+="$input"$'\n'
    fi
  done < <(find "$fuzz_dir/findings/$t" -path '*hangs/id*' | head -20)
  if [ -n "$crashes$hangs" ]; then
    echo "fuzz: $t found inputs that crash or hang:" >&2
    printf '%s\n%s' "$crashes" "$hangs" | sed '/^$/d' >&2
    status=1
  else
    execs=$(grep -h '^execs_done' "$fuzz_dir/findings/$t"/*/fuzzer_stats 2>/dev/null | awk '{print $3}' | head -1)
    echo "fuzz: $t ran ${seconds}s, ${execs:-?} executions, nothing found"
  fi
done
exit $status
