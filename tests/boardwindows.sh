# shellcheck shell=bash
# Sourced by the checks that drive the real program by X input, after scripts/virtualdisplay.sh,
# once they have set exe, home, launcher (the command that starts it, empty or "wine") and fail.
# Gives them the program's start and stop, its windows by name, clicks, drags, keys and settled
# pictures of a window's parts. Under Wine (TABLORA_POINTER_FOCUS, TABLORA_DRAG_PAUSE, TABLORA_WAIT)
# the same steps go slower and keys follow the pointer.

start_program() {
    HOME=$home QT_QPA_PLATFORM=xcb env -u XDG_DATA_HOME "${launcher[@]}" "$exe" "$@" >>"$work/app.log" 2>&1 </dev/null &
    app_pid=$!
}

stop_program() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

window() {
    wait_for_window "$1" "${TABLORA_WAIT:-20}" || fail "no window '$1'"
}

# Keys go to the focused window: waits until the window named $1 has the focus, with the pointer
# at $2,$3 of it. Without a window manager Wine gives no window the X focus and sends keys to the
# window under the pointer instead (TABLORA_POINTER_FOCUS=1).
focused_window() {
    local win
    win=$(window "$1")
    if [[ ${TABLORA_POINTER_FOCUS:-0} == 1 ]]; then
        xdotool mousemove --window "$win" "${2:-30}" "${3:-10}"
        sleep 0.3
        return 0
    fi
    xdotool mousemove --window "$win" "${2:-30}" "${3:-10}"
    for attempt in $(seq 100); do
        [[ $(xdotool getwindowfocus 2>/dev/null) == "$win" ]] && return 0
        # A window shown in another's place gets no focus without a window manager: give it.
        ((attempt == 20)) && xdotool windowfocus "$win" 2>/dev/null
        sleep 0.1
    done
    fail "window '$1' never took the focus"
}

# Window-relative positions; the short pauses let the program take each event in turn.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

drag() {
    local win=$1
    shift
    xdotool mousemove --window "$win" "$1" "$2" mousedown 1
    shift 2
    while (($# >= 2)); do
        sleep "${TABLORA_DRAG_PAUSE:-0.05}"
        xdotool mousemove --window "$win" "$1" "$2"
        shift 2
    done
    sleep 0.05
    xdotool mouseup 1
    sleep 0.3
}

key() {
    xdotool key "$@"
    sleep 0.5
}

# ImageMagick's tools; others of the same names earlier on PATH may be something else.
convert_tool=/usr/bin/convert
[[ -x $convert_tool ]] || convert_tool=convert
compare_tool=/usr/bin/compare
[[ -x $compare_tool ]] || compare_tool=compare

# A part WxH+X+Y of window $1 into $2, once two pictures in a row agree, so that a window still
# being drawn (Wine is slower at it) is not what gets compared.
settled_part() {
    local previous=$work/previous.png
    screenshot_window "$1" "$work/full.png"
    "$convert_tool" "$work/full.png" -crop "$3" +repage "$2"
    for _ in $(seq 20); do
        sleep 0.5
        mv "$2" "$previous"
        screenshot_window "$1" "$work/full.png"
        "$convert_tool" "$work/full.png" -crop "$3" +repage "$2"
        [[ $("$compare_tool" -metric AE "$previous" "$2" null: 2>&1 || true) == 0 ]] && return 0
    done
    fail "the window did not settle"
}

# The board's drawing area only: the clock beside it keeps ticking.
board_picture() { settled_part "$1" "$2" 860x580+100+60; }

same() { [[ $("$compare_tool" -metric AE "$1" "$2" null: 2>&1 || true) == 0 ]]; }

# Waits until no visible window is named $1 (a window just hidden may linger under Wine).
window_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "window '$1' is still shown"
}
