#!/usr/bin/env bash
# Retakes docs/home.png and docs/board.png from a built program (default build/Tablora):
# the home window as it starts, then the board window after a click on "Nueva pizarra".
# Runs on a private Xvfb display with an empty HOME, so no real boards show up.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe=${1:-$repo/build/Tablora}
[[ -x $exe ]] || { echo "screenshots: $exe is not built (run scripts/run.sh first)" >&2; exit 1; }

# Window coordinates of the "Nueva pizarra" button: side menu 230 + page margin 60 + half its width.
new_board_x=360
new_board_y=145

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    local pid
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

wait_for_window() {
    local title=$1 win=""
    for _ in $(seq 200); do
        win=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
        [[ -n $win ]] && { echo "$win"; return 0; }
        sleep 0.1
    done
    echo "screenshots: no visible window named '$title'" >&2
    return 1
}

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "screenshots: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(tr -d '[:space:]' <"$work/display")
export DISPLAY

mkdir -p "$work/home"
HOME=$work/home QT_QPA_PLATFORM=xcb "$exe" >/dev/null 2>&1 </dev/null &
app_pid=$!

import_tool=/usr/bin/import
[[ -x $import_tool ]] || import_tool=import

home=$(wait_for_window 'Orvek Tablora - Inicio')
# Let the window finish painting before it is captured.
sleep 2
"$import_tool" -window "$home" "$repo/docs/home.png"

xdotool mousemove --window "$home" "$new_board_x" "$new_board_y" click 1
board=$(wait_for_window 'Orvek Tablora - Modo Pizarra')
sleep 2
"$import_tool" -window "$board" "$repo/docs/board.png"

echo "screenshots: wrote docs/home.png and docs/board.png"
