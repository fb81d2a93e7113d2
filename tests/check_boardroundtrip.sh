#!/usr/bin/env bash
# A board's round trip through the real program (path in $1), driven by X input alone on a private
# Xvfb display with an empty HOME: a new board gets a pen stroke and a note, is saved into the data
# folder and left; the program is started again, the board opened from the recent list, and the
# check passes when the saved file holds both items and the board looks as it did when saved, and
# again when the program is started with the file on its command line.
# The Windows check runs the same trip under Wine; these say how to start and where the data is:
#   TABLORA_LAUNCHER   command the program is started with (e.g. wine)
#   TABLORA_DATA_DIR   the data folder as this machine sees it
#   TABLORA_TYPED_DIR  the data folder as the program's dialogs take it, separator included
#   TABLORA_WAIT       seconds a window may take to show (default 20)
#   TABLORA_POINTER_FOCUS  1 where keys go to the window under the pointer
#   TABLORA_DRAG_PAUSE seconds between the moves of a drag (default 0.05); Windows merges moves
#                      that queue up while the program is busy, so a slow Wine needs more
set -euo pipefail

exe=${1:?usage: check_boardroundtrip.sh PATH_TO_TABLORA}
[[ -x $exe ]] || { echo "check_boardroundtrip: $exe is not an executable" >&2; exit 2; }
for tool in Xvfb xdotool compare; do
    command -v "$tool" >/dev/null || { echo "check_boardroundtrip: $tool is missing (run scripts/install-deps.sh)" >&2; exit 2; }
done

# shellcheck source=../scripts/virtualdisplay.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/virtualdisplay.sh"

fail() {
    echo "check_boardroundtrip: FAIL: $*" >&2
    [[ -s $work/app.log ]] && sed 's/^/  app: /' "$work/app.log" >&2
    exit 1
}

start_virtual_display || fail "no virtual display"
home=$work/home
mkdir -p "$home"
data_dir=${TABLORA_DATA_DIR:-$home/Documents/OrvekTablora}
typed_dir=${TABLORA_TYPED_DIR:-$data_dir/}
board_file=$data_dir/clase.tbrx
read -r -a launcher <<<"${TABLORA_LAUNCHER:-}"
source "$(dirname "${BASH_SOURCE[0]}")/boardwindows.sh"

# First run: draw, save into the data folder, leave.
start_program
home_win=$(window 'Orvek Tablora - Inicio')
click "$home_win" 360 145                     # Nueva pizarra
board_win=$(window 'Orvek Tablora - Modo Pizarra')
click "$board_win" 27 290                     # pen
drag "$board_win" 400 250 450 270 500 300 550 320 600 330 650 320
window 'Orvek Tablora - Modo Lápiz' >/dev/null  # the pen stays chosen
click "$board_win" 27 250                     # note tool
click "$board_win" 700 380                    # a note with its corner here
click "$board_win" 27 210                     # back to the cursor
click "$board_win" 1167 27                    # save
# Keys go to the focused window as typing does (xdotool's --window would send synthetic events).
focused_window 'Guardar proyecto como'
sleep 0.3
# The dialog proposes a free name; select it so that the typed path takes its place (by
# End, Shift+Home: Wine's file dialog takes no Ctrl+A there).
xdotool key End shift+Home
sleep 0.2
xdotool type --delay 40 "${typed_dir}clase"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do [[ -s $board_file ]] && break; sleep 0.1; done
[[ -s $board_file ]] || fail "the board was not saved to $board_file"
sleep 1 # the board repaints where the dialog was
board_picture "$board_win" "$work/saved.png"
saved_at=$(stat -c %y "$board_file")

click "$board_win" 27 672                     # leave: the board holds items, so it asks
focused_window 'Guardar cambios'
sleep 0.3
[[ -n ${TABLORA_CHECK_KEEP:-} ]] && screenshot_window "$(window 'Guardar cambios')" "$TABLORA_CHECK_KEEP/question.png"
xdotool key Escape                            # "Cancelar" keeps the board
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Guardar cambios$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Guardar cambios$' >/dev/null 2>&1 && fail "Escape did not close the question"
xdotool search --onlyvisible --name '^Orvek Tablora - Modo Pizarra$' >/dev/null 2>&1 || fail "Escape left the board"
click "$board_win" 27 672
focused_window 'Guardar cambios'
# "No", as the board is saved already: focus starts on "Sí", Tab moves it on to "No".
xdotool key Tab
sleep 0.2
xdotool key Return
window 'Orvek Tablora - Inicio' >/dev/null
[[ $(stat -c %y "$board_file") == "$saved_at" ]] || fail "leaving with \"No\" wrote the board again"
grep -q '"freedraw"' "$board_file" || fail "no stroke in the saved file"
grep -q '"postit"' "$board_file" || fail "no note in the saved file"

# Second run: the recent list names the board; a click opens it.
stop_program
start_program
home_win=$(window 'Orvek Tablora - Inicio')
sleep 0.5
[[ -n ${TABLORA_CHECK_KEEP:-} ]] && screenshot_window "$home_win" "$TABLORA_CHECK_KEEP/home.png"
click "$home_win" 490 371                     # first row of the recent list
board_win=$(window 'Orvek Tablora - Modo Pizarra')
window_gone 'Orvek Tablora - Inicio'
board_picture "$board_win" "$work/reopened.png"

# Third run: the file on the command line, as a double-click on it starts the program.
stop_program
start_program "${typed_dir}clase.tbrx"
board_win=$(window 'Orvek Tablora - Modo Pizarra')
window_gone 'Orvek Tablora - Inicio'
board_picture "$board_win" "$work/argument.png"

# TABLORA_CHECK_KEEP names a folder that receives the pictures, to look at them.
[[ -n ${TABLORA_CHECK_KEEP:-} ]] && cp "$work/saved.png" "$work/reopened.png" "$work/full.png" "$TABLORA_CHECK_KEEP"/
for shown in reopened argument; do
    differing=$("$compare_tool" -metric AE "$work/saved.png" "$work/$shown.png" null: 2>&1 || true)
    if [[ $differing != 0 ]]; then
        fail "the board $shown differs from the saved one in $differing pixels"
    fi
done
echo "check_boardroundtrip: PASS: stroke and note saved, listed, reopened, opened from the command line and shown alike"
