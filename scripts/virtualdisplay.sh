# shellcheck shell=bash
# Sourced by the scripts that run the program on a private virtual X display (Xvfb).
# Gives them a scratch folder $work, start_virtual_display (sets and exports DISPLAY) and
# wait_for_window; whatever pid they put in $app_pid is ended with the display on exit.

work=$(mktemp -d)
xvfb_pid=""
app_pid=""

end_virtual_display() {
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
trap end_virtual_display EXIT

# Xvfb picks a free display number itself and writes it to fd 3 once it accepts clients.
start_virtual_display() {
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ ! -s $work/display ]]; then
        cat "$work/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=:$(tr -d '[:space:]' <"$work/display")
    export DISPLAY
}

# Prints the id of the visible window named exactly $1 once it shows, waiting up to $2 seconds
# (default 20). Fails when the time runs out or the program in $app_pid ends first.
wait_for_window() {
    local title=$1 deadline=$((SECONDS + ${2:-20})) win
    while ((SECONDS < deadline)); do
        # xdotool matches names as case-insensitive patterns; the exact name is compared here.
        for win in $(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null || true); do
            if [[ $(xdotool getwindowname "$win" 2>/dev/null) == "$title" ]]; then
                echo "$win"
                return 0
            fi
        done
        if [[ -n $app_pid ]] && ! kill -0 "$app_pid" 2>/dev/null; then
            echo "the program ended without showing '$title'" >&2
            return 1
        fi
        sleep 0.1
    done
    echo "no visible window named '$title' within ${2:-20} s" >&2
    return 1
}

# ImageMagick's import; another 'import' earlier on PATH may be something else.
screenshot_window() {
    local tool=/usr/bin/import
    [[ -x $tool ]] || tool=import
    "$tool" -window "$1" "$2"
}
