#!/usr/bin/env bash
# Installs what is missing, builds Tablora in release mode into build/ and starts it.
# Without a display it runs the program on a virtual X display instead, saves a screenshot of
# the home window to build/screenshots/home.png and ends the program again.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

home_title='Orvek Tablora - Inicio'

on_windows() {
    [[ ${OS:-} == Windows_NT ]] || case $(uname -s) in MINGW* | MSYS* | CYGWIN*) true ;; *) false ;; esac
}

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --config Release -j"$(nproc 2>/dev/null || echo 2)"

# Single-configuration generators put the program in build/, multi-configuration ones in build/Release/.
exe=""
for candidate in build/Tablora build/Tablora.exe build/Release/Tablora.exe build/Release/Tablora; do
    if [[ -f $candidate ]]; then
        exe=$candidate
        break
    fi
done
[[ -n $exe ]] || { echo "run: the build produced no Tablora executable" >&2; exit 1; }

if [[ -n ${DISPLAY:-} ]] || on_windows; then
    exec "$exe"
fi

# --- No display: run on a private Xvfb, take a screenshot of the home window, end both. ---
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    # Ask politely first; a program that does not end within 5 s is killed.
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

# -displayfd lets Xvfb pick a free display number itself and tell it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "run: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[[ -s $work/display ]] || { echo "run: Xvfb did not report a display" >&2; exit 1; }
display=:$(tr -d '[:space:]' <"$work/display")
echo "run: no display; starting Tablora on the virtual display $display"

DISPLAY=$display QT_QPA_PLATFORM=xcb "$exe" >"$work/app.log" 2>&1 &
app_pid=$!

win=""
for _ in $(seq 300); do
    win=$(DISPLAY=$display xdotool search --onlyvisible --name "^${home_title}\$" 2>/dev/null | head -n1 || true)
    [[ -n $win ]] && break
    if ! kill -0 "$app_pid" 2>/dev/null; then
        status=0
        wait "$app_pid" || status=$?
        app_pid=""
        cat "$work/app.log" >&2
        echo "run: Tablora ended with status $status before showing its window" \
            "(is another instance already running?)" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ -z $win ]]; then
    cat "$work/app.log" >&2
    echo "run: no visible window named '$home_title' appeared within 30 s" >&2
    exit 1
fi

# Give the window a moment to paint before it is captured.
sleep 1.5
mkdir -p build/screenshots
shot=build/screenshots/home.png
# /usr/bin/import is ImageMagick's; another 'import' earlier on PATH may be something else.
import_tool=/usr/bin/import
[[ -x $import_tool ]] || import_tool=import
DISPLAY=$display "$import_tool" -window "$win" "$shot"
echo "run: the home window is shown; screenshot saved to $repo/$shot"
