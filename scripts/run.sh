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
# shellcheck source=virtualdisplay.sh
source scripts/virtualdisplay.sh
start_virtual_display
echo "run: no display; starting Tablora on the virtual display $DISPLAY"

QT_QPA_PLATFORM=xcb "$exe" >"$work/app.log" 2>&1 &
app_pid=$!
if ! win=$(wait_for_window "$home_title" 30); then
    cat "$work/app.log" >&2
    echo "run: the home window did not appear (is another instance already running?)" >&2
    exit 1
fi

# Give the window a moment to paint before it is captured.
sleep 1.5
mkdir -p build/screenshots
shot=build/screenshots/home.png
screenshot_window "$win" "$shot"
echo "run: the home window is shown; screenshot saved to $repo/$shot"
