# What `cmake --install` puts on the user's machine, and on Linux the Debian package made from it.
include(GNUInstallDirs)

if(WIN32 AND CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsDeploy.cmake)
    return()
endif()

install(TARGETS Tablora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(WIN32)
    # Qt's deployment script runs windeployqt on the installed program: the Qt DLLs, the
    # platform, style, image and TLS plugins and a qt.conf land beside Tablora.exe.
    if(Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
        qt_generate_deploy_app_script(TARGET Tablora OUTPUT_SCRIPT tablora_deploy_script
            NO_UNSUPPORTED_PLATFORM_ERROR)
    else()
        qt_generate_deploy_app_script(TARGET Tablora FILENAME_VARIABLE tablora_deploy_script
            NO_UNSUPPORTED_PLATFORM_ERROR)
    endif()
    install(SCRIPT ${tablora_deploy_script})

    # The MSVC C++ runtime too, so the folder runs on a machine without the redistributable.
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
    include(InstallRequiredSystemLibraries)
elseif(UNIX AND NOT APPLE)
    set(linux_dir ${CMAKE_CURRENT_LIST_DIR}/../resources/linux)
    install(FILES ${linux_dir}/tablora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    # The board file type; shared-mime-info's trigger adds it to the desktop's database.
    install(FILES ${linux_dir}/tablora-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME tablora.xml)
    # Rendered sizes for menus that take bitmaps, and the drawing itself for those that scale.
    install(DIRECTORY ${linux_dir}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../resources/art/dezurezedizired.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME tablora.svg)

    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGE_NAME tablora)
    set(CPACK_PACKAGE_VENDOR "Orvek")
    set(CPACK_PACKAGE_CONTACT "Orvek <soporte@orvek.example>")
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orvek Tablora, pizarra digital")
    set(CPACK_PACKAGE_DESCRIPTION
        "Pizarras con notas adhesivas, dibujo a mano alzada, flechas e imágenes, guardadas como archivos .tbrx.")
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
    set(CPACK_STRIP_FILES ON)
    # dpkg-shlibdeps names the linked Qt libraries; libqt6gui6 and libqt6network6 also carry the
    # X11 platform plugin and the OpenSSL TLS plugin. That plugin loads libssl3 only at run time,
    # so no link records it: the update check's HTTPS needs it named here.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3")
    # The note colour menu's entries start with colour emoji, empty boxes without such a font;
    # shared-mime-info tells the desktop that .tbrx files are boards.
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, shared-mime-info")
    include(CPack)
endif()
