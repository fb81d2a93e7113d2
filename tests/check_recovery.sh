#!/usr/bin/env bash
# A board survives a kill -9 of the real program (path in $1), driven by X input alone on a private
# Xvfb display with an empty HOME: a new board gets a pen stroke and a note and is never saved; once
# its recovery copy is written the program is killed. The next start offers the copy on a card;
# "Recuperar" shows the same board, marked unsaved; saving it removes the copy, and the start after
# that offers nothing.
# The Windows check runs the same steps under Wine; these say how to start, where things are and
# how the program is killed:
#   TABLORA_LAUNCHER      command the program is started with (e.g. wine)
#   TABLORA_RECOVERY_DIR  the recovery folder as this machine sees it
#   TABLORA_DATA_DIR      the data folder as this machine sees it
#   TABLORA_TYPED_DIR     the data folder as the program's dialogs take it, separator included
#   TABLORA_KILL          command that kills the program at once (default: kill -9 of its process)
#   TABLORA_WAIT, TABLORA_POINTER_FOCUS, TABLORA_DRAG_PAUSE as in check_boardroundtrip.sh
set -euo pipefail

exe=${1:?usage: check_recovery.sh PATH_TO_TABLORA}
[[ -x $exe ]] || { echo "check_recovery: $exe is not an executable" >&2; exit 2; }
for tool in Xvfb xdotool compare; do
    command -v "$tool" >/dev/null || { echo "check_recovery: $tool is missing (run scripts/install-deps.sh)" >&2; exit 2; }
done

# shellcheck source=../scripts/virtualdisplay.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/virtualdisplay.sh"

fail() {
    echo "check_recovery: FAIL: $*" >&2
    [[ -s $work/app.log ]] && sed 's/^/  app: /' "$work/app.log" >&2
    exit 1
}

start_virtual_display || fail "no virtual display"
home=$work/home
mkdir -p "$home"
recovery_dir=${TABLORA_RECOVERY_DIR:-$home/.local/share/Orvek/Tablora/recovery}
data_dir=${TABLORA_DATA_DIR:-$home/Documents/OrvekTablora}
typed_dir=${TABLORA_TYPED_DIR:-$data_dir/}
board_file=$data_dir/rescatada.tbrx
read -r -a launcher <<<"${TABLORA_LAUNCHER:-}"
source "$(dirname "${BASH_SOURCE[0]}")/boardwindows.sh"

# The darkest grey (0-255) in a rectangle WxH+X+Y of window $1: text there is dark.
darkest() {
    screenshot_window "$1" "$work/part.png"
    "$convert_tool" "$work/part.png" -crop "$2" +repage -colorspace gray -format '%[fx:int(255*minima)]' info:
}

copy_file() {
    compgen -G "$recovery_dir/*.recovery" | head -1
}

# Where the home window shows the first card: the panel beside the actions.
recover_button=(725 205)

# Another board's copy would be offered first and taken for this one's.
[[ -z $(copy_file || true) ]] || fail "$recovery_dir already holds a recovery copy"

# First run: draw, never save, wait for the copy, kill -9.
start_program
home_win=$(window 'Orvek Tablora - Inicio')
click "$home_win" 360 145                     # Nueva pizarra
board_win=$(window 'Orvek Tablora - Modo Pizarra')
click "$board_win" 27 290                     # pen
drag "$board_win" 400 250 450 270 500 300 550 320 600 330 650 320
click "$board_win" 27 250                     # note tool
click "$board_win" 700 380                    # a note with its corner here
click "$board_win" 27 210                     # back to the cursor
board_picture "$board_win" "$work/before.png"
[[ $(darkest "$board_win" 100x20+150+17) -gt 200 ]] || fail "the label of a new board already runs past its name"
for _ in $(seq $((${TABLORA_WAIT:-15} * 10))); do
    copy=$(copy_file || true)
    [[ -n $copy ]] && grep -q '"postit"' "$copy" && grep -q '"freedraw"' "$copy" && break
    sleep 0.1
done
[[ -n ${copy:-} ]] && grep -q '"postit"' "$copy" || fail "no recovery copy with the note in $recovery_dir"
if [[ -n ${TABLORA_KILL:-} ]]; then
    bash -c "$TABLORA_KILL" >>"$work/kill.log" 2>&1 || true
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && { cat "$work/kill.log" >&2; fail "'$TABLORA_KILL' did not end the program"; }
else
    kill -9 "$app_pid"
fi
wait "$app_pid" 2>/dev/null || true
app_pid=""
[[ -s $copy ]] || fail "the copy did not outlive the kill"

# Second run: the card offers the board; Recuperar shows it as it was, unsaved.
start_program
home_win=$(window 'Orvek Tablora - Inicio')
sleep 1
[[ -n ${TABLORA_CHECK_KEEP:-} ]] && screenshot_window "$home_win" "$TABLORA_CHECK_KEEP/card.png"
# The card's picture is white where the page is grey.
[[ $(screenshot_window "$home_win" "$work/home.png"; "$convert_tool" "$work/home.png" -crop 10x10+675+165 +repage \
     -format '%[fx:int(255*mean)]' info:) -ge 250 ]] || fail "no recovery card on the home window"
click "$home_win" "${recover_button[@]}"
board_win=$(window 'Orvek Tablora - Modo Pizarra')
window_gone 'Orvek Tablora - Inicio'
board_picture "$board_win" "$work/recovered.png"
differing=$("$compare_tool" -metric AE "$work/before.png" "$work/recovered.png" null: 2>&1 || true)
[[ $differing == 0 ]] || fail "the recovered board differs from the one before the kill in $differing pixels"
# "Pizarra1.tbrx* (Sin guardar)" runs on where the bare name ended.
[[ $(darkest "$board_win" 100x20+150+17) -lt 120 ]] || fail "the label does not say the board is unsaved"
[[ -s $copy ]] || fail "recovering removed the copy before the board was saved"

# Saving writes the user's file and removes the copy.
click "$board_win" 1167 27                    # save
focused_window 'Guardar proyecto como'
sleep 0.3
# The dialog proposes a name; select it so that the typed path takes its place (by End, Shift+Home:
# Wine's file dialog takes no Ctrl+A there).
xdotool key End shift+Home
sleep 0.2
xdotool type --delay 40 "${typed_dir}rescatada"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do [[ -s $board_file ]] && break; sleep 0.1; done
[[ -s $board_file ]] || fail "the recovered board was not saved to $board_file"
for _ in $(seq 50); do [[ -z $(copy_file || true) ]] && break; sleep 0.1; done
[[ -z $(copy_file || true) ]] || fail "saving left the recovery copy"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""

# Third run: nothing to offer.
start_program
home_win=$(window 'Orvek Tablora - Inicio')
sleep 1
[[ $(screenshot_window "$home_win" "$work/home.png"; "$convert_tool" "$work/home.png" -crop 10x10+675+165 +repage \
     -format '%[fx:int(255*mean)]' info:) -lt 250 ]] || fail "a card is still offered after saving"
echo "check_recovery: PASS: the killed board was offered, recovered alike and unsaved, saved, and not offered again"
