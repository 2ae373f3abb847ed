#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# starts the services the tests need and runs the whole suite: the thread tests again under
# ThreadSanitizer, a short fuzzing run of every file reader, every unit test with the DejaVu
# fonts, and the window's tests once more with the Noto fonts.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

JOBS="$(nproc)"
BUILD=build-asan
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORRIS_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j"$JOBS"

TSAN_BUILD=build-tsan
cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORRIS_TSAN=ON >/dev/null
tsan_targets=$(ninja -C "$TSAN_BUILD" -t targets all | sed -n 's/^\(test_[A-Za-z0-9_]*_thread_test\): phony$/\1/p' | sort -u)
if [ -n "$tsan_targets" ]; then
  # shellcheck disable=SC2086
  cmake --build "$TSAN_BUILD" -j"$JOBS" --target $tsan_targets
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The fonts the window is drawn with, chosen here, not by what the machine happens to prefer:
# the DejaVu set of a bare install for the main run, the Noto set of a desktop for the second.
FONT_SETS="$PWD/$BUILD/font-sets"
./scripts/font-sets.sh "$FONT_SETS"
export FONTCONFIG_FILE="$FONT_SETS/dejavu.conf"

# Services the tests talk to (a private sound server), stopped again on exit.
source scripts/test-services.sh
start_test_services
trap stop_test_services EXIT

status=0
./scripts/run-fuzzers.sh || status=$?

if [ -n "$tsan_targets" ]; then
  echo "Thread tests under ThreadSanitizer:"
  (cd "$TSAN_BUILD" && ctest -j"$JOBS" --output-on-failure --timeout 600) || status=$?
fi

(cd "$BUILD" && ctest -j"$JOBS" --output-on-failure --timeout 600) || status=$?

echo "The window's tests again with the Noto fonts:"
FONTCONFIG_FILE="$FONT_SETS/noto.conf" ORRIS_SCREENSHOT_DIR="$PWD/$BUILD/screenshots-noto" \
  ctest --test-dir "$BUILD" -L '^gui' -j"$JOBS" --output-on-failure --timeout 600 || status=$?
exit "$status"
