#!/usr/bin/env bash
# Builds the file-reader fuzz targets with clang and runs each one for a short, bounded time.
# First every seed and kept regression case is replayed, then new inputs are searched for.
# Targets run FUZZ_JOBS at a time (default 4), each for FUZZ_SECONDS (default 6).
# A longer run by hand:  FUZZ_SECONDS=600 scripts/run-fuzzers.sh
# Only some targets:     scripts/run-fuzzers.sh ocm oci
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH="${FUZZ_SECONDS:-6}"
JOBS="${FUZZ_JOBS:-4}"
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
  if "$bin" "${limits[@]}" -max_total_time="$SECONDS_EACH" -print_final_stats=0 \
       -artifact_prefix="$work/$name-artifacts/" "${dirs[@]}" >"$work/$name.log" 2>&1; then
    echo "fuzz: $name ok ($(ls "$work/$name" | wc -l) new inputs)" >"$work/$name.report"
    echo ok >"$work/$name.result"
  else
    { echo "fuzz: $name FOUND A FAILURE"; tail -40 "$work/$name.log"; } >"$work/$name.report"
    mkdir -p "fuzz/findings/$name"; cp "$work/$name-artifacts/"* "fuzz/findings/$name/" 2>/dev/null || true
    echo fail >"$work/$name.result"
  fi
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
