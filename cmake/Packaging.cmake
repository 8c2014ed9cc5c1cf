# What `cmake --install` puts on a machine besides the programs (which each
# folder installs), and the Debian package made from it with CPack:
#
#   cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
#   cmake --build build/package -j"$(nproc)"
#   cd build/package && cpack -G DEB
#
# -DTIKORA_MAINTAINER="Nombre <correo@empresa.mx>" names who answers for the package.
# scripts/check-package (the test package_lintian) builds it and runs lintian on it.
#
# With the prefix /usr the sample settings file goes to /etc/xdg/Tikora, where
# the programs look for the machine-wide file.
include(GNUInstallDirs)

set(TIKORA_DIST ${PROJECT_SOURCE_DIR}/dist)

install(FILES
    ${TIKORA_DIST}/applications/tikora.desktop
    ${TIKORA_DIST}/applications/tikora-administrador.desktop
    ${TIKORA_DIST}/applications/tikora-cliente.desktop
    ${TIKORA_DIST}/applications/tikora-portix.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The kiosk's start at login, for the one account at the door to copy into its
# ~/.config/autostart; in /etc/xdg/autostart it would start the clock for every user.
install(FILES ${TIKORA_DIST}/autostart/tikora-kiosco.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/tikora)

foreach(size 32 48 64 128 256)
    install(DIRECTORY ${TIKORA_DIST}/icons/${size}/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        FILES_MATCHING PATTERN "*.png")
endforeach()

# A sample only: the real Tikora.conf belongs to the administrator of the machine,
# and tikora-db set-admin-password --system writes into it.
install(FILES ${TIKORA_DIST}/Tikora.conf.sample
    DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/Tikora)

# A manual page for each command, in Spanish like the programs, in the default
# path (man looks there whatever the language). Pages and the package's changelog
# go compressed with gzip -9n: no name or time in the header, so that the same
# source gives the same bytes.
find_program(TIKORA_GZIP gzip REQUIRED)
set(TIKORA_MAN_PAGES Tikora Administrador cliente Portix tikora-db)
set(TIKORA_COMPRESSED)
function(tikora_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}.tmp
        COMMAND ${TIKORA_GZIP} -9nf ${output}.tmp
        COMMAND ${CMAKE_COMMAND} -E rename ${output}.tmp.gz ${output}
        DEPENDS ${source}
        VERBATIM)
    set(TIKORA_COMPRESSED ${TIKORA_COMPRESSED} ${output} PARENT_SCOPE)
endfunction()
foreach(page ${TIKORA_MAN_PAGES})
    tikora_gzip(${TIKORA_DIST}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The package's changelog names the version it was made for: a new version
# needs its entry first.
file(STRINGS ${TIKORA_DIST}/debian/changelog TIKORA_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TIKORA_CHANGELOG_TOP MATCHES "^tikora \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "dist/debian/changelog starts with \"${TIKORA_CHANGELOG_TOP}\", "
        "not with an entry for version ${PROJECT_VERSION}: add one at its top")
endif()
set(TIKORA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tikora)
tikora_gzip(${TIKORA_DIST}/debian/changelog ${PROJECT_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/debian/changelog.gz ${TIKORA_DIST}/debian/copyright
    DESTINATION ${TIKORA_DOCDIR})
add_custom_target(tikora_documents ALL DEPENDS ${TIKORA_COMPRESSED})

# ---- the Debian package ------------------------------------------------------

# Whoever builds the package answers for it: -DTIKORA_MAINTAINER="Nombre <correo>".
# The default is the development team at a reserved domain, which no mail reaches.
set(TIKORA_MAINTAINER "El equipo de desarrollo de Tikora <tikora@tikora.example>"
    CACHE STRING "Maintainer of the Debian package, as Name <address>")
include(${CMAKE_CURRENT_LIST_DIR}/DebianMaintainer.cmake)
tikora_maintainer_problem("${TIKORA_MAINTAINER}" problem)
if(problem)
    message(FATAL_ERROR "TIKORA_MAINTAINER: ${problem}")
endif()

set(TIKORA_ADMIN_PATH ${CMAKE_INSTALL_FULL_BINDIR}/Administrador)
set(TIKORA_MACHINE_SETTINGS ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/Tikora/Tikora.conf)
configure_file(${TIKORA_DIST}/debian/postinst.in ${PROJECT_BINARY_DIR}/debian/postinst
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tikora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TIKORA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIKORA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reloj checador de la empresa: Tikora, Administrador, cliente y Portix")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Cuatro programas de escritorio para el reloj checador de una empresa\n"
    "pequeña: Tikora (entradas y salidas del personal, nómina y prestaciones),\n"
    "Administrador (datos del personal, servidor de consultas en el puerto 1007\n"
    "y mostrador serie), cliente (consulta por red) y Portix (quiosco para quien\n"
    "olvidó su número de control), con la herramienta tikora-db para crear y\n"
    "revisar la base de datos.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the shared-library scan cannot see: the SQLite driver and the Spanish
# texts Qt loads at run time, and setcap for the postinst.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n, libcap2-bin")
# Files under /etc are the administrator's: an upgrade asks before replacing an edited one.
file(WRITE ${PROJECT_BINARY_DIR}/debian/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/Tikora/Tikora.conf.sample\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/postinst ${PROJECT_BINARY_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
