#!/usr/bin/env bash
# Nothing here builds for Windows, so the Windows branches of the program would rot unseen. This
# syntax-checks every program source with such a branch as the MinGW-w64 compiler sees it: with
# _WIN32 set, Qt's headers take their Windows side (Q_OS_WIN, qt_windows.h) as on a real build.
# usage: check_windows_sources.sh SOURCE_DIR COMPILER_FLAGS...
set -euo pipefail

src=${1:?usage: check_windows_sources.sh SOURCE_DIR COMPILER_FLAGS...}
shift
cxx=x86_64-w64-mingw32-g++-posix
fail() { printf 'check_windows_sources: FAIL: %s\n' "$*" >&2; exit 1; }

command -v "$cxx" >/dev/null || fail "$cxx is missing (run scripts/install-deps.sh)"
# UNICODE as CMake and qmake set it for Windows programs: the W forms of the Win32 calls.
flags=(-std=c++17 -fsyntax-only -Wall -DUNICODE -D_UNICODE)
# The build's own flags, less the host's header roots (they would shadow MinGW's C library) and
# Qt's Linux mkspec (the Windows build has its own).
for flag in "$@"; do
    case $flag in
        -isystem/usr/include | -isystem/usr/local/include | -I/usr/include | -I/usr/local/include) ;;
        *"/mkspecs/"*) ;;
        *) flags+=("$flag") ;;
    esac
done

# The header set really is Windows' one, or every check below would pass without meaning.
probe='#include <QtGlobal>
#ifndef Q_OS_WIN
#error Q_OS_WIN is not set
#endif
#include <qt_windows.h>
static_assert(sizeof(HWND) == sizeof(void *), "");'
"$cxx" "${flags[@]}" -x c++ - <<<"$probe" || fail "the Qt headers do not take their Windows side"

# Whole files: a Windows branch can break on something declared anywhere in its file.
mapfile -t files < <(cd "$src" && grep -rlE --include='*.cpp' --include='*.h' \
    '\b(Q_OS_WIN|Q_OS_WINDOWS|_WIN32|_WIN64)\b' app board home resources ui 2>/dev/null | sort)
((${#files[@]} > 0)) || fail "found no source with a Windows branch; is $src the source folder?"

failed=0
for file in "${files[@]}"; do
    if [[ $file == *.h ]]; then
        kind=c++-header
    else
        kind=c++
    fi
    if "$cxx" "${flags[@]}" -x "$kind" "$src/$file"; then
        echo "check_windows_sources: ok $file"
    else
        echo "check_windows_sources: FAIL $file" >&2
        failed=1
    fi
done
exit $failed
