#!/usr/bin/env bash
# Starts the program (path in $1) on a private Xvfb display with an empty HOME and passes when a
# visible window named exactly "Orvek Tablora - Inicio" appears within 20 s.
set -euo pipefail

exe=${1:?usage: check_window.sh PATH_TO_TABLORA}
title='Orvek Tablora - Inicio'
[[ -x $exe ]] || { echo "check_window: $exe is not an executable" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "check_window: $tool is missing (run scripts/install-deps.sh)" >&2; exit 2; }
done

# shellcheck source=../scripts/virtualdisplay.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/virtualdisplay.sh"
start_virtual_display || { echo "check_window: FAIL: no virtual display" >&2; exit 1; }

# A fresh HOME keeps the program's data folder away from the real user's boards.
mkdir -p "$work/home"
HOME=$work/home QT_QPA_PLATFORM=xcb "$exe" >"$work/app.log" 2>&1 </dev/null &
app_pid=$!

if win=$(wait_for_window "$title" 20); then
    echo "check_window: PASS: visible window '$title' ($win) on $DISPLAY"
    exit 0
fi
cat "$work/app.log" >&2
echo "check_window: FAIL: windows seen:" >&2
xdotool search --name '.' getwindowname %@ 2>/dev/null | sed 's/^/  /' >&2 || true
exit 1
