#!/usr/bin/env bash
# Installs what is missing, builds OrrisComposer in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORRIS_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j"$(nproc)"
if [ -x build-release/orris_composer ]; then
  exec build-release/orris_composer "$@"
else
  echo "The OrrisComposer program is not there yet: the libraries, tools and benchmarks were built in build-release/."
fi
