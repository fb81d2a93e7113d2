#!/usr/bin/env bash
# Compiles the Windows resource script with MinGW-w64's windres, reads the result back and checks
# that Tablora.exe would carry its icon and a version record with the project's version.
# usage: check_windows_resources.sh RC_FILE VERSION (VERSION as major.minor.patch)
set -euo pipefail

rc=${1:?usage: check_windows_resources.sh RC_FILE VERSION}
version=${2:?version missing}
windres=x86_64-w64-mingw32-windres
fail() { printf 'check_windows_resources: FAIL: %s\n' "$*" >&2; exit 1; }

command -v "$windres" >/dev/null || fail "$windres is missing (run scripts/install-deps.sh)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$windres" -I "$(dirname "$rc")" -O res -o "$work/tablora.res" "$rc" || fail "windres rejects $rc"
"$windres" -i "$work/tablora.res" -O rc -o "$work/decoded.rc" || fail "windres cannot read back its output"

IFS=. read -r major minor patch <<<"$version"
numeric="$major, $minor, $patch, 0"
expect() { grep -qF -- "$1" "$work/decoded.rc" || fail "the compiled resources lack: $1"; }
expect "RT_GROUP_ICON"
expect "RT_ICON"
expect "FILEVERSION $numeric"
expect "PRODUCTVERSION $numeric"
expect "VALUE \"FileVersion\", \"$version\""
expect "VALUE \"ProductVersion\", \"$version\""
expect "VALUE \"OriginalFilename\", \"Tablora.exe\""

# Explorer shows the largest picture; a 256 px one is stored with the width byte 0.
grep -qF '"\000\000\000\000"' "$work/decoded.rc" || fail "the icon has no 256 px picture"
echo "check_windows_resources: PASS: icon and version $version in $(basename "$rc")"
