# The Windows program's folder as a cross build installs it: Tablora.exe, the Qt DLLs it loads,
# the plugins it needs and the MinGW runtime, nothing else. windeployqt does this on Windows; here
# the DLLs are found by reading the imports of the program and its plugins.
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
    get_filename_component(dir "${dir}" REALPATH)
    list(APPEND tablora_runtime_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES tablora_runtime_dirs)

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
# The DLLs that the program and its plugins import; Windows' own ones stay out. Qt6PrintSupport.dll
# comes in this way: Qt 6 prints on Windows from that library itself, with no plugin to deploy.
install(CODE "
    set(TABLORA_BINARIES \"$<TARGET_FILE:Tablora>\" ${tablora_plugin_files})
    set(TABLORA_DLL_DIRS ${tablora_runtime_dirs})
    set(TABLORA_OBJDUMP x86_64-w64-mingw32-objdump)
    include(\"${CMAKE_CURRENT_LIST_DIR}/WindowsRuntimeDlls.cmake\")
")
