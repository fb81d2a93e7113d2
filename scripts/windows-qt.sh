#!/usr/bin/env bash
# Builds Qt for Windows (MinGW-w64, posix threads) from Debian's own qtbase source, the same
# release as the installed qt6-base-dev, and keeps it in a cache outside the work tree.
# The cache entry is named after the Qt source version, the MinGW version and this script, so any
# change to one of them builds a new entry, and a second run only finds the first one.
#
# usage: windows-qt.sh            install what is missing, build when needed, print the Qt folder
#        windows-qt.sh --check    print the Qt folder and exit 0 when it is built, else exit 1
#        windows-qt.sh --deps     only install the packages the Windows build and its test need
# JOBS (default: all cores) sets the build's parallelism; TABLORA_CACHE the cache folder.
set -euo pipefail

script=$(readlink -f "${BASH_SOURCE[0]}")
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cache=${TABLORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tablora}
cxx=x86_64-w64-mingw32-g++-posix

log() { printf 'windows-qt: %s\n' "$*" >&2; }
die() { printf 'windows-qt: ERROR: %s\n' "$*" >&2; exit 1; }

# The cross compiler and Qt's build tools; Wine, fonts for it and the X tools run the program in
# the test; NSIS makes the installer. dpkg-dev unpacks the source package.
packages=(
    cmake ninja-build dpkg-dev xz-utils
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    qt6-base-dev qt6-base-dev-tools
    wine wine64 fonts-wine xvfb xauth xdotool imagemagick
    nsis zip
)

as_root() {
    if [[ $(id -u) == 0 ]]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        die "root rights are needed to run: $*"
    fi
}

install_packages() {
    command -v dpkg-query >/dev/null || die "not a Debian system: install MinGW-w64, Wine and NSIS yourself"
    local missing=() p
    for p in "${packages[@]}"; do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null) == installed ]] || missing+=("$p")
    done
    ((${#missing[@]} == 0)) && return
    log "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -q >&2
    as_root apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "${missing[@]}" </dev/null >&2
}

qt_version() { dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null; }

cache_key() {
    local qt mingw headers self
    qt=$(qt_version) || return 1
    [[ -n $qt ]] || return 1
    command -v "$cxx" >/dev/null || return 1
    mingw=$("$cxx" -dumpfullversion)
    headers=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev 2>/dev/null || echo unknown)
    self=$(sha256sum "$script" | cut -c1-12)
    printf 'qt-%s-mingw%s-w64-%s-%s' "${qt//[^A-Za-z0-9.+-]/_}" "$mingw" "${headers//[^A-Za-z0-9.+-]/_}" "$self"
}

case ${1:-} in
    --check)
        key=$(cache_key) || exit 1
        [[ -f $cache/$key/.complete ]] || exit 1
        echo "$cache/$key"
        exit 0
        ;;
    --deps)
        install_packages
        exit 0
        ;;
    "") ;;
    *) die "unknown option $1" ;;
esac

install_packages
key=$(cache_key) || die "qt6-base-dev or $cxx is missing"
prefix=$cache/$key
mkdir -p "$cache"
# Two test runs at once build one Qt: the second waits for the first and then finds it.
exec 9>"$cache/$key.lock"
flock 9
if [[ -f $prefix/.complete ]]; then
    log "cached: $prefix"
    echo "$prefix"
    exit 0
fi

qt=$(qt_version)
started=$(date +%s)
log "building Qt $qt for Windows into $prefix with $jobs jobs"
rm -rf "$prefix"
work=$(mktemp -d "$cache/work.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The source of exactly the installed Qt, through a private source list: the machine's own apt
# setup stays as it is and no root rights are needed for this part.
apt_opts=(-q -o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o Debug::NoLocking=1)
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
printf 'deb http://deb.debian.org/debian %s main\ndeb-src http://deb.debian.org/debian %s main\n' \
    "$codename" "$codename" >"$work/apt/sources.list"
(cd "$work" && apt-get "${apt_opts[@]}" update >&2 && apt-get "${apt_opts[@]}" source "qt6-base=$qt" >&2) \
    || die "could not fetch the source of qt6-base $qt"
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
[[ -d $src ]] || die "the qt6-base source did not unpack"

# Debian's source lacks the tablet headers that the Windows platform plugin includes. Wine's
# headers of the same name stand in, with the few Wine macros they expect defined first.
(cd "$work" && apt-get "${apt_opts[@]}" download libwine-dev >&2) || die "could not download libwine-dev"
dpkg-deb -x "$work"/libwine-dev_*.deb "$work/wine"
wine_headers=$work/wine/usr/include/wine/wine/windows
wintab=$src/src/3rdparty/wintab
mkdir -p "$wintab"
cp "$wine_headers/wintab.h" "$wintab/wine_wintab.h"
cp "$wine_headers/pktdef.h" "$wintab/pktdef.h"
cat >"$wintab/wintab.h" <<'EOF'
// Wine's tablet header, with the macros it takes from Wine's own Windows headers.
#pragma once
#include <windows.h>
#ifndef WINELIB_NAME_AW
#  ifdef UNICODE
#    define WINELIB_NAME_AW(name) name##W
#  else
#    define WINELIB_NAME_AW(name) name##A
#  endif
#endif
#ifndef DECL_WINELIB_TYPE_AW
#  define DECL_WINELIB_TYPE_AW(type) typedef WINELIB_NAME_AW(type) type;
#endif
#ifndef API
#  define API WINAPI
#endif
#include "wine_wintab.h"
EOF

# The toolchain lives in the cache entry: Qt's installed qt.toolchain.cmake refers to it by path.
mkdir -p "$prefix"
cat >"$prefix/mingw-w64-qt.cmake" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "$prefix")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

host_cmake=$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake' | head -n1)")")
[[ -d $host_cmake ]] || die "Qt6HostInfo not found (qt6-base-dev)"

# Shared release build of what the program and its tests link. No OpenGL (the program draws with
# the raster engine; INPUT_opengl=no also turns off the dynamic OpenGL that FEATURE_opengl leaves);
# TLS through Windows' own Schannel; every third-party library bundled so only Windows DLLs remain.
# Direct2D stays on: without it Qt 6.4.2's qwindows.dll fails to link.
cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64-qt.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DINPUT_opengl=no -DFEATURE_opengl=OFF \
    -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DFEATURE_dbus=OFF \
    -DFEATURE_sql=OFF -DFEATURE_printsupport=ON -DFEATURE_xml=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF \
    >&2 || die "configuring Qt failed"
cmake --build "$work/build" -j"$jobs" >&2 || die "building Qt failed"
cmake --install "$work/build" >&2 || die "installing Qt failed"

for needed in bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Network.dll bin/Qt6Concurrent.dll \
    bin/Qt6Test.dll bin/Qt6PrintSupport.dll plugins/platforms/qwindows.dll plugins/styles/qwindowsvistastyle.dll \
    plugins/tls/qschannelbackend.dll plugins/imageformats/qico.dll; do
    [[ -f $prefix/$needed ]] || die "the installed Qt lacks $needed"
done
printf 'qt6-base %s\nmingw %s\nbuilt in %s s with %s jobs\n' "$qt" "$("$cxx" -dumpfullversion)" \
    "$(($(date +%s) - started))" "$jobs" >"$prefix/.complete"
log "built in $(($(date +%s) - started)) s: $prefix"
echo "$prefix"
