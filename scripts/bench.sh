#!/usr/bin/env bash
# Builds Tablora and its benchmark in release mode into build-bench/ and prints one table: each
# heavy case against its floor, measured in the same run, on a private virtual X display.
# Arguments, if any, pick cases by name (startup process stroke pen drag pen10 pencovered10 drag10 undo
# file file10 giant memory photos huge flood flood10 floodmax floodmax-lines floodmax-strokes flatpictures flatpictures-notes itemcost
# export drop recovery pressure10 zoom pan).
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

bash scripts/install-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-bench --config Release -j"$(nproc 2>/dev/null || echo 2)" \
    --target Tablora tablora_bench tablora_bench_bare

# The same display server for every run, whatever the machine has, so that figures compare.
# shellcheck source=virtualdisplay.sh
source scripts/virtualdisplay.sh
start_virtual_display
# The toolkit wants a private runtime folder; without one it warns once per case.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=xcb build-bench/bench/tablora_bench "$@"
