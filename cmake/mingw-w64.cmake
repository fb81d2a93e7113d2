# Cross build of the Windows program with MinGW-w64 (posix threads) against the Qt for Windows
# that scripts/windows-qt.sh builds and caches. TABLORA_WINDOWS_QT (variable or environment)
# names another Qt for Windows; by default the script's cache entry is asked for.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The toolchain file runs again inside every try_compile; the environment carries the answer there.
if(NOT TABLORA_WINDOWS_QT)
    set(TABLORA_WINDOWS_QT "$ENV{TABLORA_WINDOWS_QT}")
endif()
if(NOT TABLORA_WINDOWS_QT)
    execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-qt.sh" --check
        OUTPUT_VARIABLE TABLORA_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE found)
    if(NOT found EQUAL 0)
        message(FATAL_ERROR "No Qt for Windows is built yet: run scripts/windows-qt.sh first")
    endif()
endif()
set(ENV{TABLORA_WINDOWS_QT} "${TABLORA_WINDOWS_QT}")

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${TABLORA_WINDOWS_QT}")
set(CMAKE_PREFIX_PATH "${TABLORA_WINDOWS_QT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, rcc, uic and lrelease come from the build machine's own Qt of the same version.
set(QT_HOST_PATH /usr)
file(GLOB _tablora_host_info /usr/lib/*/cmake/Qt6HostInfo /usr/lib/cmake/Qt6HostInfo)
list(GET _tablora_host_info 0 _tablora_host_info)
get_filename_component(QT_HOST_PATH_CMAKE_DIR "${_tablora_host_info}" DIRECTORY)
set(Qt6LinguistTools_DIR "${QT_HOST_PATH_CMAKE_DIR}/Qt6LinguistTools")
# Debian's rcc compresses with zstd, which the Windows Qt (no zstd library) cannot unpack.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)
