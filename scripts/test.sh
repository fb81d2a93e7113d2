#!/usr/bin/env bash
# Installs what is missing, builds Tablora and its tests in release mode into build/ and runs
# the whole test suite with ctest; exits with ctest's status.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

jobs=$(nproc 2>/dev/null || echo 2)

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON
cmake --build build --config Release -j"$jobs"

exec ctest --test-dir build -C Release --output-on-failure -j"$jobs"
