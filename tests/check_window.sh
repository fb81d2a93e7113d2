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

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    # SIGTERM first; whatever is still there after 5 s is killed.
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

# Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    cat "$work/xvfb.log" >&2
    echo "check_window: FAIL: Xvfb did not start" >&2
    exit 1
fi
display=:$(tr -d '[:space:]' <"$work/display")

# A fresh HOME keeps the program's data folder away from the real user's boards.
mkdir -p "$work/home"
HOME=$work/home DISPLAY=$display QT_QPA_PLATFORM=xcb "$exe" >"$work/app.log" 2>&1 </dev/null &
app_pid=$!

deadline=$((SECONDS + 20))
while ((SECONDS < deadline)); do
    # xdotool matches names as case-insensitive patterns; the exact name is compared here.
    for win in $(DISPLAY=$display xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null || true); do
        if [[ $(DISPLAY=$display xdotool getwindowname "$win" 2>/dev/null) == "$title" ]]; then
            echo "check_window: PASS: visible window '$title' ($win) on $display"
            exit 0
        fi
    done
    if ! kill -0 "$app_pid" 2>/dev/null; then
        status=0
        wait "$app_pid" || status=$?
        app_pid=""
        cat "$work/app.log" >&2
        echo "check_window: FAIL: the program ended with status $status without showing '$title'" >&2
        exit 1
    fi
    sleep 0.1
done

cat "$work/app.log" >&2
echo "check_window: FAIL: no visible window named '$title' within 20 s; windows seen:" >&2
DISPLAY=$display xdotool search --name '.' getwindowname %@ 2>/dev/null | sed 's/^/  /' >&2 || true
exit 1
