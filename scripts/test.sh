#!/usr/bin/env bash
# Installs what is missing, builds everything (library, program, tests,
# benchmarks, fuzz replays) and runs every test; then builds the library and
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the tests there too (set TARVO_SKIP_SANITIZE=1 to leave that out); last,
# fuzzes every fuzz target for a share of one minute (TARVO_FUZZ_SECONDS, 0
# leaves it out) and replays what it found under the sanitizers.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-"$root/build"}
export TARVO_BUILD_DIR="$build_dir"
# Paths inside the checkout reach the compiler cache relative to the build
# folder, so a fresh clone anywhere reuses what another checkout compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-"$root"}

# The background build of the fuzz programs (below), stopped with its
# whole process group when the run ends early.
fuzz_build_pid=""
stop_fuzz_build() {
  if [ -n "$fuzz_build_pid" ]; then
    kill -- "-$fuzz_build_pid" 2>/dev/null || true
    fuzz_build_pid=""
  fi
}

# Each stage's wall time, printed at the end (also when a stage fails), so
# the CI budget stays visible.
stage_names=()
stage_seconds=()
stage_start=$SECONDS
stage() {
  stage_names+=("$1")
  stage_seconds+=($((SECONDS - stage_start)))
  stage_start=$SECONDS
}
report() {
  local status=$? i total=0
  stop_fuzz_build
  echo "test: stage times" >&2
  for i in "${!stage_names[@]}"; do
    printf 'test:   %-18s %5d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}" >&2
    total=$((total + stage_seconds[i]))
  done
  printf 'test:   %-18s %5d s\n' "total" "$total" >&2
  # The build folders take several gigabytes: when a step fails for want of
  # space, this line says so.
  echo "test: disk space free at the start $disk_at_start, at the end $(free_disk)" >&2
  return $status
}
free_disk() {
  df -Ph "$root" 2>/dev/null | awk 'NR == 2 { print $4 }'
}
disk_at_start=$(free_disk)
trap report EXIT

bash "$root/scripts/setup.sh"
stage setup
jobs=$(nproc)

# The fuzz stage's programs (their own build folder, without sanitizers)
# build in the background at the lowest priority, on the processors the
# builds and suites below leave idle, two steps at a time to bound memory;
# the fuzz stage waits for them. A failed run stops that build too.
fuzz_seconds=${TARVO_FUZZ_SECONDS:-60}
fuzz_build_log="$build_dir-fuzz-build.log"
if [ "$fuzz_seconds" != 0 ]; then
  TARVO_FUZZ_BUILD_ONLY=1 TARVO_FUZZ_BUILD_JOBS=2 \
    setsid nice -n 19 bash "$root/scripts/fuzz.sh" >"$fuzz_build_log" 2>&1 &
  fuzz_build_pid=$!
fi

# The test programs share precompiled headers: a cold build's test sources
# then skip most of their parsing (TARVO_TEST_PCH=OFF leaves them out).
pch=${TARVO_TEST_PCH:-ON}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARVO_BUILD_TESTS=ON -DTARVO_BUILD_BENCH=ON -DTARVO_TEST_PCH="$pch" >/dev/null
cmake --build "$build_dir" -j "$jobs"
stage build
(cd "$build_dir" && ctest --output-on-failure -j "$jobs")
stage tests

if [ "${TARVO_SKIP_SANITIZE:-0}" != 1 ]; then
  sanitize_dir="$build_dir-sanitize"
  cmake -S "$root" -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTARVO_EXPRTK_DIR="$build_dir/_deps/exprtk" \
    -DTARVO_BUILD_TESTS=ON -DTARVO_BUILD_BENCH=OFF -DTARVO_SANITIZE=ON -DTARVO_TEST_PCH="$pch" >/dev/null
  # Under the sanitizers the largest units take up to 4 GB each to compile:
  # as many at once as the memory holds at 3 GB a step (at least two), so
  # that a few of them meeting cannot exhaust the memory.
  available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0)
  sanitize_jobs=$(( ${available_kb:-0} / (3 * 1024 * 1024) ))
  [ "$sanitize_jobs" -lt 2 ] && sanitize_jobs=2
  [ "$sanitize_jobs" -gt "$jobs" ] && sanitize_jobs=$jobs
  cmake --build "$sanitize_dir" -j "$sanitize_jobs"
  stage "sanitizer build"
  # Tests that ask for impossible allocations expect std::bad_alloc.
  export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Leaks of the libraries' own per-thread state are not ours to report.
  export LSAN_OPTIONS=suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0
  (cd "$sanitize_dir" && ctest --output-on-failure -j "$jobs")
  stage "sanitizer tests"
fi

if [ "$fuzz_seconds" != 0 ]; then
  if ! wait "$fuzz_build_pid"; then
    echo "test: the fuzz programs' build failed:" >&2
    tail -n 40 "$fuzz_build_log" >&2
    exit 1
  fi
  fuzz_build_pid=""
  # Every target at once where the processors allow; the replays come from
  # the sanitizer build above.
  TARVO_FUZZ_JOBS=${TARVO_FUZZ_JOBS:-$jobs} bash "$root/scripts/fuzz.sh" "$fuzz_seconds"
  stage fuzz
fi
