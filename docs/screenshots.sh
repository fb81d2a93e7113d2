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

# shellcheck source=../scripts/virtualdisplay.sh
source "$repo/scripts/virtualdisplay.sh"
start_virtual_display

mkdir -p "$work/home"
HOME=$work/home QT_QPA_PLATFORM=xcb "$exe" >/dev/null 2>&1 </dev/null &
app_pid=$!

home=$(wait_for_window 'Orvek Tablora - Inicio')
# Let the window finish painting before it is captured.
sleep 2
screenshot_window "$home" "$repo/docs/home.png"

xdotool mousemove --window "$home" "$new_board_x" "$new_board_y" click 1
board=$(wait_for_window 'Orvek Tablora - Modo Pizarra')
sleep 2
screenshot_window "$board" "$repo/docs/board.png"

echo "screenshots: wrote docs/home.png and docs/board.png"
