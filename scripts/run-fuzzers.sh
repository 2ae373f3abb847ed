#!/usr/bin/env bash
# Builds the file-reader fuzz targets with clang and runs each one for a short, bounded time.
# First every seed and kept regression case is replayed, then new inputs are searched for.
# Targets run FUZZ_JOBS at a time (default 4), each for FUZZ_SECONDS (default 6).
# The search itself runs without the per-input leak check (it reruns every input whose
# allocations outlive it, which the kept instruments manager makes common); every input it
# keeps is then replayed with leak checking, as the seeds and regressions are.
# A longer run by hand:  FUZZ_SECONDS=600 scripts/run-fuzzers.sh
# Only some targets:     scripts/run-fuzzers.sh ocm oci
# Inputs per second:     FUZZ_RATES=1 scripts/run-fuzzers.sh [names]
#   runs each target alone on one core (FUZZ_CORE, default 0) for FUZZ_SECONDS (default 20
#   here) with the search's options, after the replay, and prints its executions per second.
set -euo pipefail
cd "$(dirname "$0")/.."

RATES="${FUZZ_RATES:-0}"
if [ "$RATES" = 1 ]; then
  SECONDS_EACH="${FUZZ_SECONDS:-20}"
  JOBS=1
else
  SECONDS_EACH="${FUZZ_SECONDS:-6}"
  JOBS="${FUZZ_JOBS:-4}"
fi
BUILD="${FUZZ_BUILD:-build-fuzz}"

shopt -s nullglob
if [ $# -gt 0 ]; then
  targets=()
  for n in "$@"; do targets+=("fuzz/${n}_fuzz.cpp"); done
else
  targets=(fuzz/*_fuzz.cpp)
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets yet"
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORRIS_FUZZ=ON >/dev/null
if ! cmake --build "$BUILD" -j"$(nproc)" >"$BUILD.log" 2>&1; then
  echo "fuzz: the fuzz build failed"; grep -E "error|FAILED" "$BUILD.log" | head -30
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
limits=(-rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=10)
# The search: no per-input leak rerun (see above), and the rare-feature bookkeeping of the
# entropic schedule kept small, which otherwise costs more than a short input itself.
search=(-detect_leaks=0 -entropic_feature_frequency_threshold=8 -entropic_number_of_rarest_features=20)
# The search records four frames of each allocation's stack instead of thirty: the recording
# costs a quarter of a bank input's time, and only the allocation and free stacks of a report
# get shorter (the faulting stack is whole). Every finding is kept, to be replayed in full.
search_asan="$ASAN_OPTIONS:malloc_context_size=4"
pin=()
if [ "$RATES" = 1 ] && command -v taskset >/dev/null; then pin=(taskset -c "${FUZZ_CORE:-0}"); fi

# Runs one target; its verdict goes to $work/<name>.result, its report to $work/<name>.report.
run_target() {
  local name=$1
  local bin="$BUILD/fuzz/fuzz_$name" seeds="fuzz/corpus/$name" regress="fuzz/regressions/$name"
  mkdir -p "$work/$name" "$work/$name-artifacts"
  # Replay the kept inputs.
  local kept=("$seeds"/* "$regress"/*)
  if [ ${#kept[@]} -gt 0 ]; then
    if ! "$bin" "${limits[@]}" "${kept[@]}" >"$work/$name.replay.log" 2>&1; then
      { echo "fuzz: $name fails on a kept input"; tail -30 "$work/$name.replay.log"; } >"$work/$name.report"
      echo fail >"$work/$name.result"
      return
    fi
  fi
  local dirs=("$work/$name")
  [ -d "$seeds" ] && dirs+=("$seeds")
  if ! ASAN_OPTIONS="$search_asan" "${pin[@]}" "$bin" "${limits[@]}" "${search[@]}" -max_total_time="$SECONDS_EACH" -print_final_stats=1 \
       -artifact_prefix="$work/$name-artifacts/" "${dirs[@]}" >"$work/$name.log" 2>&1; then
    { echo "fuzz: $name FOUND A FAILURE"; tail -40 "$work/$name.log"; } >"$work/$name.report"
    mkdir -p "fuzz/findings/$name"; cp "$work/$name-artifacts/"* "fuzz/findings/$name/" 2>/dev/null || true
    echo fail >"$work/$name.result"
    return
  fi
  # What the search kept, once more with the leak check.
  local found=("$work/$name"/*)
  if [ ${#found[@]} -gt 0 ]; then
    if ! "$bin" "${limits[@]}" -artifact_prefix="$work/$name-artifacts/" "${found[@]}" \
         >"$work/$name.leaks.log" 2>&1; then
      { echo "fuzz: $name FOUND A FAILURE on replay (a leak?)"; tail -40 "$work/$name.leaks.log"; } >"$work/$name.report"
      # The input that failed is the last one the replay started.
      local bad
      bad=$(sed -n 's/^Running: //p' "$work/$name.leaks.log" | tail -1)
      mkdir -p "fuzz/findings/$name"; [ -n "$bad" ] && cp "$bad" "fuzz/findings/$name/" 2>/dev/null || true
      echo fail >"$work/$name.result"
      return
    fi
  fi
  local rate
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log")
  if [ "$RATES" = 1 ]; then
    echo "fuzz: $name ok: ${rate:-?} inputs/s ($(ls "$work/$name" | wc -l) new inputs)" >"$work/$name.report"
  else
    echo "fuzz: $name ok ($(ls "$work/$name" | wc -l) new inputs, ${rate:-?}/s)" >"$work/$name.report"
  fi
  echo ok >"$work/$name.result"
}

names=()
for src in "${targets[@]}"; do
  [ -f "$src" ] || { echo "fuzz: no target $src"; exit 1; }
  names+=("$(basename "$src" _fuzz.cpp)")
done
running=0
for name in "${names[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=0
for name in "${names[@]}"; do
  cat "$work/$name.report" 2>/dev/null || echo "fuzz: $name gave no report"
  [ "$(cat "$work/$name.result" 2>/dev/null)" = ok ] || failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: failures found (inputs kept in fuzz/findings/)"
  exit 1
fi
echo "fuzz: all targets passed"
