#!/usr/bin/env bash
# Builds the Debian package from the build folder, installs it on this machine, starts the installed
# program from its desktop entry on a private Xvfb display, waits for the home window and removes
# the package again, also when a step fails. Needs root (or password-less sudo); skips without it.
# usage: check_debian_package.sh BUILD_DIR CPACK_COMMAND VERSION
set -euo pipefail

build_dir=${1:?usage: check_debian_package.sh BUILD_DIR CPACK_COMMAND VERSION}
cpack=${2:?cpack command missing}
version=${3:?version missing}
package=tablora
title='Orvek Tablora - Inicio'
skip=77

say() { printf 'check_debian_package: %s\n' "$*"; }
fail() { printf 'check_debian_package: FAIL: %s\n' "$*" >&2; exit 1; }

for tool in dpkg-deb dpkg-query apt-get; do
    command -v "$tool" >/dev/null || { say "SKIP: $tool is missing (not a Debian system)"; exit $skip; }
done
for tool in Xvfb xdotool dpkg-shlibdeps desktop-file-validate; do
    command -v "$tool" >/dev/null || fail "$tool is missing (run scripts/install-deps.sh)"
done
if [[ $(id -u) == 0 ]]; then
    as_root() { "$@"; }
elif sudo -n true 2>/dev/null; then
    as_root() { sudo -n "$@"; }
else
    say "SKIP: installing a package needs root or password-less sudo"
    exit $skip
fi

is_installed() {
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]]
}
# Someone's own installation is theirs: it must neither be replaced nor removed by a test.
if dpkg-query -W "$package" >/dev/null 2>&1; then
    say "SKIP: the package $package is already on this machine"
    exit $skip
fi

# shellcheck source=../scripts/virtualdisplay.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/virtualdisplay.sh"

installed_by_us=false
cleanup() {
    end_virtual_display
    if $installed_by_us; then
        as_root apt-get purge -y -q -o DPkg::Lock::Timeout=300 "$package" </dev/null >/dev/null 2>&1 \
            || as_root dpkg --purge "$package" >/dev/null 2>&1 || true
    fi
}
# virtualdisplay.sh's own EXIT trap is replaced: cleanup ends the display as well.
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# --- Build and inspect the package. ---
"$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$work/pkg/${package}_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || { ls "$work/pkg" >&2; fail "no package $(basename "$deb")"; }

depends=$(dpkg-deb -f "$deb" Depends)
say "Depends: $depends"
for dep in libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libssl3; do
    [[ ", $depends," == *", $dep "* || ", $depends," == *", $dep,"* ]] || fail "Depends lacks $dep"
done

[[ $(dpkg-deb -f "$deb" Recommends) == *fonts-noto-color-emoji* ]] \
    || fail "Recommends lacks fonts-noto-color-emoji"

# Every dependency must already be here: the test installs nothing but the package itself.
plan=$(apt-get install -s -q "$deb" 2>&1) || { echo "$plan" >&2; fail "apt cannot install the package"; }
others=$(grep '^Inst ' <<<"$plan" | grep -v "^Inst $package " || true)
[[ -z $others ]] || fail "installing would also bring: $others"

# --- Install. ---
installed_by_us=true
as_root apt-get install -y -q -o DPkg::Lock::Timeout=300 "$deb" </dev/null >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; fail "apt-get could not install the package"; }
is_installed || fail "the package is not installed after apt-get"

desktop=/usr/share/applications/tablora.desktop
[[ -f $desktop ]] || fail "no desktop entry $desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
grep -qx 'Name=Orvek Tablora' "$desktop" || fail "the desktop entry's name is not 'Orvek Tablora'"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16x16 32x32 48x48 256x256 scalable; do
    compgen -G "/usr/share/icons/hicolor/$size/apps/$icon.*" >/dev/null \
        || fail "no $size icon '$icon' in the hicolor theme"
done

# Board files are a type of their own that the menu entry opens.
[[ -f /usr/share/mime/packages/tablora.xml ]] || fail "no MIME type for .tbrx boards"
grep -qx 'MimeType=application/x-tablora-board;' "$desktop" || fail "the desktop entry opens no board files"
if [[ -f /usr/share/mime/globs2 ]] && [[ $(dpkg-query -W -f='${db:Status-Status}' shared-mime-info 2>/dev/null) == installed ]]; then
    grep -q ':application/x-tablora-board:\*\.tbrx$' /usr/share/mime/globs2 \
        || fail "shared-mime-info did not take up the board file type"
fi

# --- Start what the menu would start. ---
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
program=$(command -v "${exec_line%% *}") || fail "the desktop entry's program '$exec_line' is not on PATH"
[[ $program == /usr/bin/* ]] || fail "'$exec_line' resolves to $program, not the installed program"

start_virtual_display || fail "no virtual display"
# A fresh HOME keeps the data folder away from real boards; a private TMPDIR gives the instance
# lock its own key, so a Tablora running elsewhere on the machine does not end this start.
mkdir -p "$work/home" "$work/tmp"
HOME=$work/home TMPDIR=$work/tmp QT_QPA_PLATFORM=xcb "$program" >"$work/app.log" 2>&1 </dev/null &
app_pid=$!
if ! win=$(wait_for_window "$title" 20); then
    cat "$work/app.log" >&2
    fail "the installed program showed no window '$title'"
fi
say "installed $program shows '$title' ($win)"

# --- Remove it again and make sure nothing is left. ---
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
as_root apt-get purge -y -q -o DPkg::Lock::Timeout=300 "$package" </dev/null >"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; fail "apt-get could not remove the package"; }
installed_by_us=false
! dpkg-query -W "$package" >/dev/null 2>&1 || fail "the package is still known to dpkg after purging"
[[ ! -e /usr/bin/Tablora && ! -e $desktop ]] || fail "files of the package remain after purging"
say "PASS: package built, installed, started and removed"
