#!/usr/bin/env bash
# Cross-builds the Windows program and packs it: Tablora.exe in a folder with the DLLs and plugins
# it needs (BUILD_DIR/deploy/Tablora), a zip of that folder and an NSIS installer beside it.
# Builds the Qt for Windows first when the cache has none (scripts/windows-qt.sh).
# usage: windows-build.sh [BUILD_DIR]     (default: build-windows; JOBS sets the parallelism)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$(realpath -m "${1:-$repo/build-windows}")
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

log() { printf 'windows-build: %s\n' "$*" >&2; }
die() { printf 'windows-build: ERROR: %s\n' "$*" >&2; exit 1; }

qt=$(bash "$repo/scripts/windows-qt.sh") || die "no Qt for Windows"

cmake -S "$repo" -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" -DTABLORA_WINDOWS_QT="$qt" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" -j"$jobs" --target Tablora

deploy=$dir/deploy/Tablora
rm -rf "$dir/deploy"
cmake --install "$dir" --prefix "$deploy" >/dev/null
# The copied DLLs keep symbols the program never needs; stripped they are less than half as big.
find "$deploy" -iname '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
x86_64-w64-mingw32-strip --strip-unneeded "$deploy/Tablora.exe"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
[[ -n $version ]] || die "no project version in $dir/CMakeCache.txt"
zip_file=$dir/Tablora-$version-win64.zip
installer=$dir/Tablora-$version-setup.exe
rm -f "$zip_file" "$installer"
(cd "$dir/deploy" && zip -qr9 "$zip_file" Tablora)
makensis -V2 -DVERSION="$version" -DSOURCE_DIR="$deploy" -DOUT_FILE="$installer" \
    -DICON="$repo/resources/img/dezurezedizired.ico" "$repo/resources/windows/installer.nsi" >&2 \
    || die "makensis failed"

log "program folder: $deploy ($(du -sh "$deploy" | cut -f1))"
log "zip: $zip_file ($(du -h "$zip_file" | cut -f1))"
log "installer: $installer ($(du -h "$installer" | cut -f1))"
