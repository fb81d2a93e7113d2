#!/usr/bin/env bash
# Installs what is missing, builds Tablora and its tests in release mode into build/ and runs the
# whole test suite with ctest; then builds the same suite with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs it again, where any report fails its test;
# then runs the tests whose code uses the thread pool under ThreadSanitizer from build-tsan/.
# Exits with 0 only when all three runs pass.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/install-deps.sh

status=0
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
cmake --build build --config Release -j"$jobs"
ctest --test-dir build -C Release --output-on-failure -j"$jobs" || status=$?

# Debug info keeps the reports' stacks readable; optimisation keeps the run short.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTABLORA_SANITIZE=ON
cmake --build build-asan --config RelWithDebInfo -j"$jobs"
ctest --test-dir build-asan -C RelWithDebInfo --output-on-failure -j"$jobs" || status=$?

# The tests labelled "threads" once more under ThreadSanitizer, which fails them on any race.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTABLORA_TSAN=ON
cmake --build build-tsan --config RelWithDebInfo -j"$jobs"
ctest --test-dir build-tsan -C RelWithDebInfo --output-on-failure -j"$jobs" -L threads || status=$?

exit "$status"
