#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# starts the services the tests need and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

BUILD=build-asan
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORRIS_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Services the tests talk to (a private sound server), stopped again on exit.
source scripts/test-services.sh
start_test_services
trap stop_test_services EXIT

status=0
(cd "$BUILD" && ctest -j"$(nproc)" --output-on-failure --timeout 600) || status=$?

if [ -x scripts/run-fuzzers.sh ] && [ "$status" -eq 0 ]; then
  ./scripts/run-fuzzers.sh || status=$?
fi
exit "$status"
