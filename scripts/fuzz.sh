#!/usr/bin/env bash
# Fuzzes the targets with AFL++ in its classic afl-g++ mode, then replays
# what the run found under AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   bash scripts/fuzz.sh [seconds] [target...]
#
# seconds (default 60) is the whole budget, shared between the targets: they
# run side by side, TARVO_FUZZ_JOBS at a time (default: half the processors),
# each batch for an equal share. With no target named, every target of fuzz/
# runs. The main instance is a plain afl-g++ build (build-fuzz/, no
# sanitizers, so each execution is fast); at the end every queue entry, crash
# and hang of the run is replayed through the target's replay program of the
# sanitizer build (build-sanitize/, TARVO_REPLAY_DIR), and any sanitizer
# report or failed check fails the run, as does any crash or any input that
# still hangs on its own. Prints executions per second for each target.
#
# TARVO_FUZZ_BUILD_ONLY=1 only builds the main instances (the test command
# does so in the background while its other stages run), with
# TARVO_FUZZ_BUILD_JOBS parallel steps (default: the processors; the
# sanitizer replay programs build with as many).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-"$root/build"}
fuzz_dir="$build_dir-fuzz"
replay_dir=${TARVO_REPLAY_DIR:-"$build_dir-sanitize"}
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*/; do
    name=$(basename "$source")
    [ -f "$root/fuzz/$name/$name.cpp" ] && targets+=("$name")
  done
fi

command -v afl-fuzz >/dev/null || { echo "fuzz: afl-fuzz is not installed (apt-get install afl++)" >&2; exit 1; }

present=()
for t in "${targets[@]}"; do
  if [ -f "$root/fuzz/$t/$t.cpp" ]; then present+=("$t"); else echo "fuzz: no target $t, skipped" >&2; fi
done
[ ${#present[@]} -gt 0 ] || exit 0

cpus=$(nproc)
jobs=${TARVO_FUZZ_JOBS:-$(( cpus > 1 ? cpus / 2 : 1 ))}
[ "$jobs" -ge 1 ] || jobs=1
[ "$jobs" -le ${#present[@]} ] || jobs=${#present[@]}
batches=$(( (${#present[@]} + jobs - 1) / jobs ))
share=$(( seconds / batches ))
[ "$share" -ge 5 ] || share=5

# The main instance: instrumented by afl-as, without sanitizers. afl-cc's own
# -g -O3 -funroll-loops would only make the programs larger.
CC=afl-gcc CXX=afl-g++ cmake -S "$root" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVO_EXPRTK_DIR="$build_dir/_deps/exprtk" \
  -DTARVO_FUZZ=ON -DTARVO_SANITIZE=OFF -DTARVO_BUILD_TESTS=OFF -DTARVO_BUILD_BENCH=OFF >/dev/null
AFL_QUIET=1 AFL_DONT_OPTIMIZE=1 cmake --build "$fuzz_dir" -j "${TARVO_FUZZ_BUILD_JOBS:-$cpus}" \
  --target "${present[@]/#/fuzz_}"
[ "${TARVO_FUZZ_BUILD_ONLY:-0}" != 1 ] || exit 0

# The sanitizer replay programs (the test command's sanitizer build folder).
cmake -S "$root" -B "$replay_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVO_EXPRTK_DIR="$build_dir/_deps/exprtk" -DTARVO_SANITIZE=ON >/dev/null
replays=()
for t in "${present[@]}"; do replays+=("fuzz_${t}_replay"); done
cmake --build "$replay_dir" -j "${TARVO_FUZZ_BUILD_JOBS:-$cpus}" --target "${replays[@]}"

export AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_AFFINITY=1
# The main instance has no sanitizers; afl-fuzz refuses sanitizer options
# it did not set itself (the test command exports its own for the suites).
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
export AFL_SKIP_CRASHES=1
echo "fuzz: ${#present[@]} targets, $jobs at a time, ${share}s each"
# The seed folder the build makes (corpus and more, see fuzz/CMakeLists.txt), else the corpus.
seeds() { if [ -d "$fuzz_dir/fuzz/$1/seeds" ]; then echo "$fuzz_dir/fuzz/$1/seeds"; else echo "$root/fuzz/$1/corpus"; fi; }
fuzz_one() {
  local t=$1 out="$fuzz_dir/findings/$1"
  rm -rf "$out"
  mkdir -p "$out"
  afl-fuzz -m none -t 1000+ -V "$share" -i "$(seeds "$t")" -o "$out" -- "$fuzz_dir/bin/fuzz_$t" @@ \
    >"$out.log" 2>&1
}
failed=()
for (( start = 0; start < ${#present[@]}; start += jobs )); do
  pids=()
  batch=("${present[@]:start:jobs}")
  for t in "${batch[@]}"; do
    fuzz_one "$t" &
    pids+=($!)
  done
  for i in "${!batch[@]}"; do
    wait "${pids[$i]}" || failed+=("${batch[$i]}")
  done
done

export ASAN_OPTIONS=abort_on_error=1:symbolize=1:detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
status=0
for t in "${present[@]}"; do
  out="$fuzz_dir/findings/$t"
  if printf '%s\n' "${failed[@]}" | grep -qx "$t"; then
    echo "fuzz: afl-fuzz failed for $t (see $out.log)" >&2
    status=1
    continue
  fi
  stats="$out/default/fuzzer_stats"
  execs=$(awk '$1 == "execs_done" {print $3}' "$stats" 2>/dev/null)
  rate=$(awk '$1 == "execs_per_sec" {print $3}' "$stats" 2>/dev/null)
  stability=$(awk '$1 == "stability" {print $3}' "$stats" 2>/dev/null)
  queued=$(find "$out/default/queue" -maxdepth 1 -name 'id:*' 2>/dev/null | wc -l)
  crashes=$(find "$out" -path '*crashes/id*' | head -5)
  # A hang under afl-fuzz's short limit can be a loaded machine: an input
  # counts only when it still runs past a generous limit on its own.
  hangs=""
  while IFS= read -r input; do
    [ -n "$input" ] || continue
    if ! timeout 30 "$fuzz_dir/bin/fuzz_$t" "$input" >/dev/null 2>&1; then
      hangs+="$input"$'\n'
    fi
  done < <(find "$out" -path '*hangs/id*' | head -20)
  # Every queue entry, crash and hang again, under the sanitizers.
  replay_log="$out.replay.log"
  replayed=ok
  if [ -d "$out/default/queue" ] && \
     ! timeout 300 "$replay_dir/bin/fuzz_${t}_replay" "$out/default/queue" >"$replay_log" 2>&1; then
    replayed=failed
  fi
  while IFS= read -r input; do
    [ -n "$input" ] || continue
    timeout 30 "$replay_dir/bin/fuzz_${t}_replay" "$input" >>"$replay_log" 2>&1 || replayed=failed
  done < <(find "$out" \( -path '*crashes/id*' -o -path '*hangs/id*' \) | head -20)
  printf 'fuzz: %s ran %ss, %s executions (%s/s), stability %s, %s queue entries\n' \
    "$t" "$share" "${execs:-?}" "${rate:-?}" "${stability:-?}" "$queued"
  if [ -n "$crashes$hangs" ]; then
    echo "fuzz: $t found inputs that crash or hang:" >&2
    printf '%s\n%s' "$crashes" "$hangs" | sed '/^$/d' >&2
    status=1
  fi
  if [ "$replayed" != ok ]; then
    echo "fuzz: $t: the sanitizer replay failed (see $replay_log):" >&2
    grep -m 5 -E 'ERROR|runtime error|SUMMARY' "$replay_log" >&2 || tail -5 "$replay_log" >&2
    status=1
  fi
done
exit $status
