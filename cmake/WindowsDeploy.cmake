# The Windows program's folder as a cross build installs it: Tablora.exe, the Qt DLLs it loads,
# the plugins it needs and the MinGW runtime, nothing else. windeployqt does this on Windows; here
# the DLLs are found by reading the program's imports.
get_filename_component(tablora_qt_root "${Qt6_DIR}/../../.." ABSOLUTE)

# The compiler's own runtime DLLs (C++ library, unwinder, threads) lie in its search path.
set(tablora_runtime_dirs "${tablora_qt_root}/bin")
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${found}")
        message(FATAL_ERROR "The MinGW runtime ${dll} was not found")
    endif()
    get_filename_component(dir "${found}" DIRECTORY)
    list(APPEND tablora_runtime_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES tablora_runtime_dirs)

set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND x86_64-w64-mingw32-objdump)

# Plugins: the platform, the Windows Vista style, TLS through Schannel, and the picture formats
# a user may insert (PNG is built into Qt6Gui).
set(tablora_plugins
    platforms/qwindows.dll
    styles/qwindowsvistastyle.dll
    tls/qschannelbackend.dll
    imageformats/qgif.dll imageformats/qico.dll imageformats/qjpeg.dll)
set(tablora_plugin_files)
foreach(plugin ${tablora_plugins})
    get_filename_component(dir ${plugin} DIRECTORY)
    install(FILES "${tablora_qt_root}/plugins/${plugin}" DESTINATION ${dir})
    list(APPEND tablora_plugin_files "${tablora_qt_root}/plugins/${plugin}")
endforeach()

install(TARGETS Tablora RUNTIME DESTINATION .)
# The DLLs that the program and its plugins import; Windows' own ones stay out.
install(CODE "
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \"$<TARGET_FILE:Tablora>\"
        MODULES ${tablora_plugin_files}
        DIRECTORIES ${tablora_runtime_dirs}
        PRE_INCLUDE_REGEXES \"^[Qq][Tt]6\" \"^libstdc\\\\+\\\\+\" \"^libgcc_s\" \"^libwinpthread\"
        PRE_EXCLUDE_REGEXES \".*\"
        RESOLVED_DEPENDENCIES_VAR resolved
        UNRESOLVED_DEPENDENCIES_VAR unresolved)
    if(unresolved)
        message(FATAL_ERROR \"DLLs not found: \${unresolved}\")
    endif()
    file(INSTALL \${resolved} DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
")
