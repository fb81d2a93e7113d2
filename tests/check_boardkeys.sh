#!/usr/bin/env bash
# The board's keys and wheel zoom through the real program (path in $1), driven by X input alone on
# a private Xvfb display with an empty HOME: on a new board P picks the pen and a stroke is drawn,
# Ctrl+Z takes it away and Ctrl+Y brings it back; Ctrl+wheel changes the zoom figure and Ctrl+0
# fits the board, the same fit whatever the zoom was before. The export dialog's "Copiar imagen"
# puts the board on the clipboard and Ctrl+V pastes it as a picture; Ctrl+E exports a PNG of the
# board's size through the file dialog.
# It takes the settings of check_boardroundtrip.sh (TABLORA_LAUNCHER, TABLORA_DATA_DIR, where the
# PNG goes, TABLORA_TYPED_DIR, TABLORA_WAIT, TABLORA_POINTER_FOCUS, TABLORA_DRAG_PAUSE,
# TABLORA_CHECK_KEEP), so the Windows check runs it under Wine.
set -euo pipefail

exe=${1:?usage: check_boardkeys.sh PATH_TO_TABLORA}
[[ -x $exe ]] || { echo "check_boardkeys: $exe is not an executable" >&2; exit 2; }
for tool in Xvfb xdotool compare; do
    command -v "$tool" >/dev/null || { echo "check_boardkeys: $tool is missing (run scripts/install-deps.sh)" >&2; exit 2; }
done

# shellcheck source=../scripts/virtualdisplay.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/virtualdisplay.sh"

say() { echo "check_boardkeys: $*"; }
fail() {
    say "FAIL: $*" >&2
    [[ -n ${TABLORA_CHECK_KEEP:-} ]] && cp "$work"/*.png "$TABLORA_CHECK_KEEP"/ 2>/dev/null
    [[ -s $work/app.log ]] && grep -vi 'loaddll' "$work/app.log" | tail -n 30 | sed 's/^/  app: /' >&2
    exit 1
}

start_virtual_display || fail "no virtual display"
home=$work/home
mkdir -p "$home"
keep=${TABLORA_CHECK_KEEP:-}
data_dir=${TABLORA_DATA_DIR:-$home/Documents/OrvekTablora}
typed_dir=${TABLORA_TYPED_DIR:-$data_dir/}
read -r -a launcher <<<"${TABLORA_LAUNCHER:-}"
source "$(dirname "${BASH_SOURCE[0]}")/boardwindows.sh"

# The zoom figure beside the name panel.
zoom_figure() { settled_part "$1" "$2" 54x29+288+13; }

# The darkest grey (0-255) of a picture: 255 where it is plain white.
darkest() { "$convert_tool" "$1" -colorspace gray -format '%[fx:int(255*minima)]' info:; }

start_program
home_win=$(window 'Orvek Tablora - Inicio')
click "$home_win" 360 145                     # Nueva pizarra
board_win=$(window 'Orvek Tablora - Modo Pizarra')
# Keys on the drawing area, clear of the panels.
focused_window 'Orvek Tablora - Modo Pizarra' 500 450
# Under Wine the new window may first show what the home window had there: wait for the board.
for _ in $(seq 20); do
    board_picture "$board_win" "$work/empty.png"
    [[ $(darkest "$work/empty.png") == 255 ]] && break
    sleep 0.5
done
[[ $(darkest "$work/empty.png") == 255 ]] || fail "the new board's drawing area is not plain white"

# --- A tool by its letter, a stroke, undo and redo by keys. ---
key p
window 'Orvek Tablora - Modo Lápiz' >/dev/null || fail "P did not pick the pen"
drag "$board_win" 400 250 450 270 500 300 550 320 600 330 650 320
xdotool mousemove --window "$board_win" 500 450
board_picture "$board_win" "$work/stroke.png"
same "$work/empty.png" "$work/stroke.png" && fail "the stroke drawn with the pen does not show"
key ctrl+z
board_picture "$board_win" "$work/undone.png"
same "$work/empty.png" "$work/undone.png" || fail "Ctrl+Z did not take the stroke away"
key ctrl+y
board_picture "$board_win" "$work/redone.png"
same "$work/stroke.png" "$work/redone.png" || fail "Ctrl+Y did not bring the stroke back"
say "P picked the pen; the stroke was undone by Ctrl+Z and redone by Ctrl+Y"

# --- Ctrl+wheel zooms; Ctrl+0 fits, the same fit from any zoom. ---
zoom_figure "$board_win" "$work/zoom-start.png"
xdotool keydown ctrl
sleep 0.2
xdotool click 4
sleep 0.2
xdotool keyup ctrl
sleep 0.5
zoom_figure "$board_win" "$work/zoom-wheel.png"
same "$work/zoom-start.png" "$work/zoom-wheel.png" && fail "Ctrl+wheel left the zoom figure as it was"
key ctrl+0
zoom_figure "$board_win" "$work/zoom-fit.png"
board_picture "$board_win" "$work/fit.png"
same "$work/zoom-wheel.png" "$work/zoom-fit.png" && fail "Ctrl+0 left the zoom figure as it was"
same "$work/zoom-start.png" "$work/zoom-fit.png" && fail "Ctrl+0 kept the first zoom instead of fitting"
xdotool keydown ctrl
sleep 0.2
xdotool click 5
sleep 0.2
xdotool click 5
sleep 0.2
xdotool keyup ctrl
sleep 0.5
zoom_figure "$board_win" "$work/zoom-out.png"
same "$work/zoom-fit.png" "$work/zoom-out.png" && fail "Ctrl+wheel back left the zoom figure as it was"
key ctrl+0
zoom_figure "$board_win" "$work/zoom-refit.png"
board_picture "$board_win" "$work/refit.png"
same "$work/zoom-fit.png" "$work/zoom-refit.png" || fail "Ctrl+0 from another zoom gave another figure"
same "$work/fit.png" "$work/refit.png" || fail "Ctrl+0 from another zoom showed the board otherwise"
[[ -n $keep ]] && cp "$work/stroke.png" "$work/fit.png" "$work/full.png" "$keep"/
say "Ctrl+wheel changed the zoom figure both ways; Ctrl+0 fitted the board alike from each zoom"

# --- A picture through the clipboard: the export dialog's "Copiar imagen" takes the board with
# its stroke; the stroke is undone and Ctrl+V brings the picture of it onto the board. ---
key ctrl+e
dialog=$(window 'Exportar pizarra')
click "$dialog" 110 202                       # Copiar imagen
window_gone 'Exportar pizarra'
focused_window 'Orvek Tablora - Modo Lápiz' 500 450
key ctrl+z
board_picture "$board_win" "$work/unpasted.png"
[[ $(darkest "$work/unpasted.png") == 255 ]] || fail "Ctrl+Z did not take the stroke away before the paste"
key ctrl+v
board_picture "$board_win" "$work/pasted.png"
[[ $(darkest "$work/pasted.png") -lt 100 ]] || fail "Ctrl+V after \"Copiar imagen\" did not show the copied board"
key ctrl+z
board_picture "$board_win" "$work/paste-undone.png"
same "$work/unpasted.png" "$work/paste-undone.png" || fail "Ctrl+Z did not take the pasted picture away"
key ctrl+y
board_picture "$board_win" "$work/paste-redone.png"
same "$work/pasted.png" "$work/paste-redone.png" || fail "Ctrl+Y did not bring the pasted picture back"
say "\"Copiar imagen\" put the board on the clipboard; Ctrl+V pasted it as a picture, one step to undo"

# --- Export a PNG by Ctrl+E, through the export dialog and the file dialog. ---
exported=$data_dir/exportada.png
rm -f "$exported"
key ctrl+e
dialog=$(window 'Exportar pizarra')
focused_window 'Exportar pizarra'
key Return                                    # "Exportar..." is the default button
# The file dialog has the export dialog's title: the other window of that name.
files=""
for _ in $(seq $((${TABLORA_WAIT:-20} * 10))); do
    for win in $(xdotool search --onlyvisible --name '^Exportar pizarra$' 2>/dev/null || true); do
        [[ $win != "$dialog" ]] && files=$win
    done
    [[ -n $files ]] && break
    sleep 0.1
done
[[ -n $files ]] || fail "Return in the export dialog opened no file dialog"
xdotool mousemove --window "$files" 30 10
sleep 0.5
xdotool key End shift+Home
sleep 0.2
xdotool type --delay 40 "${typed_dir}exportada.png"
sleep 0.3
xdotool key Return
size=""
for _ in $(seq 100); do
    size=$(identify -format '%wx%h' "$exported" 2>/dev/null || true)
    [[ -n $size ]] && break
    sleep 0.1
done
[[ -n $size ]] || fail "no PNG exported to $exported"
[[ $size == 1920x1080 ]] || fail "the exported PNG is $size, not the board's 1920x1080"
[[ $(darkest "$exported") -lt 100 ]] || fail "the exported PNG does not show the pasted stroke"
[[ -n $keep ]] && cp "$exported" "$work/unpasted.png" "$work/pasted.png" "$keep"/
say "Ctrl+E exported the board to $(basename "$exported"), $size as the board"

say "PASS: keys and wheel zoom, a pasted picture and an exported PNG on the board"
