#!/usr/bin/env bash
# Builds the file-reader fuzz targets with clang and runs each one for a short, bounded time.
# First every seed and kept regression case is replayed, then new inputs are searched for.
# A longer run by hand:  FUZZ_SECONDS=600 scripts/run-fuzzers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH="${FUZZ_SECONDS:-6}"
BUILD=build-fuzz

shopt -s nullglob
targets=(fuzz/*_fuzz.cpp)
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

failed=0
for src in "${targets[@]}"; do
  name=$(basename "$src" _fuzz.cpp)
  bin="$BUILD/fuzz/fuzz_$name"
  seeds="fuzz/corpus/$name"
  regress="fuzz/regressions/$name"
  mkdir -p "$work/$name" "$work/$name-artifacts"
  limits=(-rss_limit_mb=2048 -malloc_limit_mb=256 -timeout=10)
  # Replay the kept inputs one by one.
  kept=("$seeds"/* "$regress"/*)
  if [ ${#kept[@]} -gt 0 ]; then
    if ! "$bin" "${limits[@]}" "${kept[@]}" >"$work/$name.replay.log" 2>&1; then
      echo "fuzz: $name fails on a kept input"; tail -30 "$work/$name.replay.log"; failed=1; continue
    fi
  fi
  dirs=("$work/$name")
  [ -d "$seeds" ] && dirs+=("$seeds")
  if "$bin" "${limits[@]}" -max_total_time="$SECONDS_EACH" -print_final_stats=0 \
       -artifact_prefix="$work/$name-artifacts/" "${dirs[@]}" >"$work/$name.log" 2>&1; then
    echo "fuzz: $name ok ($(ls "$work/$name" | wc -l) new inputs)"
  else
    echo "fuzz: $name FOUND A FAILURE"; tail -40 "$work/$name.log"
    mkdir -p "fuzz/findings/$name"; cp "$work/$name-artifacts/"* "fuzz/findings/$name/" 2>/dev/null || true
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: failures found (inputs kept in fuzz/findings/)"
  exit 1
fi
echo "fuzz: all targets passed"
