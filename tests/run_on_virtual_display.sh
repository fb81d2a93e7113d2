#!/usr/bin/env bash
# Runs a test program on a private virtual X display: the X clipboard and real window activation
# instead of the offscreen platform's stand-ins.
# usage: run_on_virtual_display.sh TEST_PROGRAM [ARGS...]
set -euo pipefail
# shellcheck source=../scripts/virtualdisplay.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/virtualdisplay.sh"
start_virtual_display
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=xcb "$@"
