#!/usr/bin/env bash
# The real Windows program, cross-built against the cached Qt for Windows, run under Wine on a
# private Xvfb display with a fresh Wine prefix (so a fresh user profile): the home window shows,
# the Windows Vista style and the Schannel TLS backend load, a second start ends with 0 and leaves
# one window, a second start given a board file makes the running program open it, the board
# round trip of check_boardroundtrip.sh passes, the board's keys and wheel zoom, a pasted picture and
# an exported PNG of check_boardkeys.sh work, a board killed by taskkill /F is recovered as
# check_recovery.sh does it, and the installer installs, registers .tbrx so
# that opening a board file starts the program on it, and uninstalls.
# Skips (77) where Wine or the cached Qt cannot be had. TABLORA_CHECK_KEEP names a folder that
# receives screenshots of the home window, a board and a message box.
# usage: check_windows_program.sh SOURCE_DIR WINDOWS_BUILD_DIR
set -euo pipefail

src=$(realpath "${1:?usage: check_windows_program.sh SOURCE_DIR WINDOWS_BUILD_DIR}")
build=$(realpath -m "${2:?usage: check_windows_program.sh SOURCE_DIR WINDOWS_BUILD_DIR}")
say() { echo "check_windows_program: $*"; }
skip() { say "SKIP: $*"; exit 77; }

for tool in wine wineserver Xvfb xdotool makensis zip x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" >/dev/null || skip "$tool is missing (bash scripts/windows-qt.sh --deps installs it)"
done
bash "$src/scripts/windows-qt.sh" --check >/dev/null \
    || skip "no Qt for Windows in the cache (bash scripts/windows-qt.sh builds it)"

# shellcheck source=../scripts/virtualdisplay.sh
source "$src/scripts/virtualdisplay.sh"

fail() {
    say "FAIL: $*" >&2
    [[ -s $work/app.log ]] && grep -vi 'loaddll' "$work/app.log" | tail -n 30 | sed 's/^/  app: /' >&2
    exit 1
}

JOBS=${JOBS:-4} bash "$src/scripts/windows-build.sh" "$build" >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log" >&2; fail "the cross build failed"; }
exe=$build/deploy/Tablora/Tablora.exe
installer=$(find "$build" -maxdepth 1 -name 'Tablora-*-setup.exe' | head -n1)
[[ -f $exe && -f $installer ]] || fail "the cross build left no Tablora.exe or no installer"
say "built $exe and $(basename "$installer")"

start_virtual_display || fail "no virtual display"
keep=${TABLORA_CHECK_KEEP:-}

# A prefix of our own; no Mono or Gecko prompts and no menu entries on this machine's desktop.
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
export HOME=$work/home
mkdir -p "$HOME"
end_wine() { wineserver -k 2>/dev/null || true; end_virtual_display; }
trap end_wine EXIT
wine wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; fail "wineboot failed"; }
wineserver -w
# Wine's own fonts are not found where Debian puts them; in the prefix they are (Tahoma and more).
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
user=$(id -un)
documents=$WINEPREFIX/drive_c/users/$user/Documents
documents_typed="C:\\users\\$user\\Documents"
mkdir -p "$documents"
say "Wine $(wine --version) prefix ready"

visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

# --- First start: window, style, TLS backend; a second start ends at once. ---
WINEDEBUG=+loaddll wine "$exe" >"$work/app.log" 2>&1 </dev/null &
app_pid=$!
started=$SECONDS
home_win=$(wait_for_window 'Orvek Tablora - Inicio' 60) || fail "no home window"
say "home window after $((SECONDS - started)) s"
loaded() {
    for _ in $(seq 100); do
        grep -qi "Loaded .*[\\/]$1\" at .*: native" "$work/app.log" && return 0
        sleep 0.1
    done
    return 1
}
loaded 'qwindowsvistastyle\.dll' || fail "the Windows Vista style plugin was not loaded"
loaded 'qschannelbackend\.dll' || fail "the Schannel TLS backend was not loaded"
say "qwindowsvistastyle.dll and qschannelbackend.dll loaded"
sleep 1
[[ -n $keep ]] && screenshot_window "$home_win" "$keep/wine-home.png"

timeout 30 wine "$exe" >"$work/second.log" 2>&1 </dev/null && status=0 || status=$?
((status == 0)) || fail "a second start ended with $status"
sleep 1
(($(visible 'Orvek Tablora - Inicio') == 1)) || fail "not exactly one home window after a second start"
kill -0 "$app_pid" 2>/dev/null || fail "the first instance ended"
say "a second start ended with 0 and left one window"

# --- A second start given a board file: the running program opens it. ---
cp "$src/tests/data/golden.tbrx" "$documents/muestra.tbrx"
timeout 30 wine "$exe" "$documents_typed\\muestra.tbrx" >"$work/second.log" 2>&1 </dev/null \
    && status=0 || status=$?
((status == 0)) || fail "a second start with a board file ended with $status"
board_win=$(wait_for_window 'Orvek Tablora - Modo Pizarra' 30) || fail "the running program did not open the board"
for _ in $(seq 50); do (($(visible 'Orvek Tablora - Inicio') == 0)) && break; sleep 0.1; done
(($(visible 'Orvek Tablora - Inicio') == 0)) || fail "the home window stayed up beside the board"
say "a second start handed its board file to the running program"
sleep 1
[[ -n $keep ]] && screenshot_window "$board_win" "$keep/wine-board-golden.png"

# The update advisor ends the program this way. Wine 8's taskkill knows no /T (end the children
# too) and refuses the whole command; then the same without /T shows the image name is found.
wine taskkill /F /IM Tablora.exe /T >"$work/taskkill.log" 2>&1 || true
if grep -q 'Unknown or invalid command line option' "$work/taskkill.log"; then
    say "note: this Wine's taskkill refuses /T; ending the program without it"
    wine taskkill /F /IM Tablora.exe >>"$work/taskkill.log" 2>&1 || true
fi
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && { cat "$work/taskkill.log" >&2; fail "taskkill /F /IM Tablora.exe /T did not end the program"; }
wait "$app_pid" 2>/dev/null || true
app_pid=""
say "taskkill ended the program"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# --- The board round trip, by X input, with the program's own dialogs. ---
if [[ -n $keep ]]; then
    mkdir -p "$keep/wine"
fi
TABLORA_LAUNCHER=wine TABLORA_DATA_DIR=$documents/OrvekTablora \
    TABLORA_TYPED_DIR="$documents_typed\\OrvekTablora\\" TABLORA_WAIT=60 TABLORA_POINTER_FOCUS=1 TABLORA_DRAG_PAUSE=0.4 \
    TABLORA_CHECK_KEEP=${keep:+$keep/wine} \
    bash "$src/tests/check_boardroundtrip.sh" "$exe" || fail "the board round trip failed under Wine"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

# The checks of newer features run the same way; one that finds Wine lacking what it needs ends
# with 77 and says what, and the rest go on.
wine_part() {
    local name=$1 status
    shift
    env TABLORA_LAUNCHER=wine TABLORA_DATA_DIR="$documents/OrvekTablora" \
        TABLORA_TYPED_DIR="$documents_typed\\OrvekTablora\\" TABLORA_WAIT=60 TABLORA_POINTER_FOCUS=1 \
        TABLORA_DRAG_PAUSE=0.4 TABLORA_CHECK_KEEP=${keep:+$keep/wine} "$@" && status=0 || status=$?
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    ((status == 77)) && { say "note: $name skipped under Wine (the reason is above)"; return 0; }
    ((status == 0)) || fail "$name failed under Wine"
}

# --- Keys and the wheel zoom on a board, a picture pasted from the clipboard, a PNG exported. ---
wine_part "the board's keys" bash "$src/tests/check_boardkeys.sh" "$exe"

# --- A board outlives taskkill /F through its recovery copy under %LOCALAPPDATA%. ---
# The keys check leaves its unsaved board's copy behind; the recovery check starts from none.
recovery_dir=$WINEPREFIX/drive_c/users/$user/AppData/Local/Orvek/Tablora/recovery
rm -rf "$recovery_dir"
wine_part "the recovery check" TABLORA_RECOVERY_DIR="$recovery_dir" \
    TABLORA_KILL="wine taskkill /F /IM Tablora.exe" bash "$src/tests/check_recovery.sh" "$exe"

# --- The installer: files, Start-menu entry, file type, and a double-click's way in. ---
wine "$installer" /S >"$work/install.log" 2>&1 || fail "the installer ended with an error"
installed=$WINEPREFIX/drive_c/Program\ Files/Orvek\ Tablora
for file in Tablora.exe Desinstalar.exe Qt6Core.dll Qt6PrintSupport.dll platforms/qwindows.dll \
    styles/qwindowsvistastyle.dll tls/qschannelbackend.dll libstdc++-6.dll; do
    [[ -f $installed/$file ]] || fail "the installer did not put $file into $installed"
done
shortcut=$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Orvek\ Tablora.lnk
[[ -f $shortcut ]] || fail "no Start-menu entry 'Orvek Tablora'"
wine reg query 'HKLM\Software\Classes\.tbrx' /ve 2>/dev/null | grep -q 'Orvek.Tablora.Pizarra' \
    || fail ".tbrx is not registered"
say "installed into Program Files with a Start-menu entry and .tbrx registered"

# What Explorer does on a double-click: the shell looks the file type up and starts its command.
wine start /unix "$documents/muestra.tbrx" >"$work/start.log" 2>&1 </dev/null || fail "'start' could not open the board file"
wait_for_window 'Orvek Tablora - Modo Pizarra' 60 >/dev/null || fail "opening the board file did not show it"
say "opening a .tbrx file starts the installed program on it"
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true

wine "$installed/Desinstalar.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller ended with an error"
# The uninstaller runs on from a copy of itself; the files, then their folder, go shortly after
# it returns.
for _ in $(seq 100); do
    [[ ! -e $installed && ! -e $shortcut ]] && break
    sleep 0.2
done
[[ ! -e $installed && ! -e $shortcut ]] || fail "the uninstaller left $(find "$installed" "$shortcut" 2>/dev/null | head -n3)"
wine reg query 'HKLM\Software\Classes\.tbrx' >/dev/null 2>&1 && fail ".tbrx is still registered after uninstalling"
say "the uninstaller removed the program, its entry and the file type"

say "PASS: Tablora.exe runs under $(wine --version)"
