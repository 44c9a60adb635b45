# Installing the program like a desktop program: `cmake --install` puts the
# executables in the binary folder and their data in share/korvelind, with a
# menu entry, icons, AppStream metadata and manual pages; `cpack -G DEB` and
# `cpack -G TGZ` make a Debian package and an archive of the same tree.

include(GNUInstallDirs)

set(KORVELIND_APP_ID nl.dunsmar.korvelind)
# The release date of this version: the metadata, the change log and the
# manual pages carry it.
set(KORVELIND_RELEASE_DATE 2026-12-21)
set(KORVELIND_HOMEPAGE "https://korvelind.example.org/" CACHE STRING "Home page named in the package metadata")
set(KORVELIND_SCREENSHOT_URL "${KORVELIND_HOMEPAGE}schermafbeeldingen/hoofdvenster.png"
    CACHE STRING "Address of the screenshot named in the AppStream metadata")
set(KORVELIND_PACKAGE_MAINTAINER "Korvelind <korvelind@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(KORVELIND_DATADIR ${CMAKE_INSTALL_DATADIR}/korvelind)
set(KORVELIND_FULL_DATADIR ${CMAKE_INSTALL_FULL_DATADIR}/korvelind)
set(KORVELIND_STAGE ${CMAKE_BINARY_DIR}/install-files)

# The program finds its installed data relative to its own folder, so an
# installed tree can be moved (or unpacked under another root) as a whole.
file(RELATIVE_PATH KORVELIND_DATA_RELATIVE ${CMAKE_INSTALL_FULL_BINDIR} ${KORVELIND_FULL_DATADIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/common/DataFolder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS KORVELIND_DATA_RELATIVE="${KORVELIND_DATA_RELATIVE}")

# ---------------------------------------------------------------- programs and data

install(TARGETS korvelind RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The views' module, which the program looks for there (src/Frames/ViewModule.cpp).
install(TARGETS korvelind-views LIBRARY DESTINATION ${KORVELIND_VIEWS_INSTALL_DIR})
if(TARGET korvelind-cli)
  install(TARGETS korvelind-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES
  ${KORVELIND_BIN_DIR}/VereistenKorvelind3.sqlite
  ${KORVELIND_BIN_DIR}/MijnDoeltypen.sqlite
  ${KORVELIND_BIN_DIR}/Verantwoording.pdf
  ${KORVELIND_BIN_DIR}/HandleidingKorvelind3.pdf
  DESTINATION ${KORVELIND_DATADIR})

# ---------------------------------------------------------------- icons

set(KORVELIND_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(korvelind-mkicon ${CMAKE_SOURCE_DIR}/src/tools/mkicon.cpp)
target_link_libraries(korvelind-mkicon PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(korvelind-mkicon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(KORVELIND_ICONS)
foreach(size ${KORVELIND_ICON_SIZES})
  list(APPEND KORVELIND_ICONS ${KORVELIND_STAGE}/icons/${size}x${size}/apps/korvelind.png)
endforeach()
add_custom_command(
  OUTPUT ${KORVELIND_ICONS}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:korvelind-mkicon> --svg ${CMAKE_SOURCE_DIR}/assets/korvelind.svg
          --out ${KORVELIND_STAGE}/icons --name korvelind ${KORVELIND_ICON_SIZES}
  DEPENDS korvelind-mkicon ${CMAKE_SOURCE_DIR}/assets/korvelind.svg
  COMMENT "Rendering the program icon"
  VERBATIM)
add_custom_target(korvelind-icons ALL DEPENDS ${KORVELIND_ICONS})
foreach(size ${KORVELIND_ICON_SIZES})
  install(FILES ${KORVELIND_STAGE}/icons/${size}x${size}/apps/korvelind.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/korvelind.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# ---------------------------------------------------------------- menu entry and metadata

configure_file(${CMAKE_SOURCE_DIR}/packaging/${KORVELIND_APP_ID}.metainfo.xml.in
               ${KORVELIND_STAGE}/${KORVELIND_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${KORVELIND_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KORVELIND_STAGE}/${KORVELIND_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# ---------------------------------------------------------------- manual pages and package documents

if(UNIX)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  # Compressed without name and time stamp, so that a rebuild gives the same file.
  function(korvelind_gzip source target)
    add_custom_command(
      OUTPUT ${target}
      COMMAND ${GZIP_PROGRAM} -9nc ${source} > ${target}
      DEPENDS ${source}
      VERBATIM)
  endfunction()

  set(KORVELIND_MANPAGES ${KORVELIND_STAGE}/man/korvelind.1.gz)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/korvelind.1 ${KORVELIND_STAGE}/man/korvelind.1 @ONLY)
  korvelind_gzip(${KORVELIND_STAGE}/man/korvelind.1 ${KORVELIND_STAGE}/man/korvelind.1.gz)
  if(TARGET korvelind-cli)
    add_custom_command(
      OUTPUT ${KORVELIND_STAGE}/man/korvelind-cli.1
      COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:korvelind-cli> -DOUT=${KORVELIND_STAGE}/man/korvelind-cli.1
              -DVERSION=${PROJECT_VERSION} -DDATE=${KORVELIND_RELEASE_DATE} -DDATADIR=${KORVELIND_FULL_DATADIR}
              -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
      DEPENDS korvelind-cli ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
      COMMENT "Making the manual page of korvelind-cli from its --help"
      VERBATIM)
    korvelind_gzip(${KORVELIND_STAGE}/man/korvelind-cli.1 ${KORVELIND_STAGE}/man/korvelind-cli.1.gz)
    list(APPEND KORVELIND_MANPAGES ${KORVELIND_STAGE}/man/korvelind-cli.1.gz)
  endif()

  # The change log in Debian's format, which a Debian package must carry.
  execute_process(COMMAND date -u -R -d "${KORVELIND_RELEASE_DATE} 12:00"
                  OUTPUT_VARIABLE KORVELIND_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${KORVELIND_STAGE}/doc/changelog @ONLY)
  korvelind_gzip(${KORVELIND_STAGE}/doc/changelog ${KORVELIND_STAGE}/doc/changelog.gz)

  add_custom_target(korvelind-manpages ALL DEPENDS ${KORVELIND_MANPAGES} ${KORVELIND_STAGE}/doc/changelog.gz)
  install(FILES ${KORVELIND_MANPAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${KORVELIND_STAGE}/doc/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/korvelind)
endif()

# ---------------------------------------------------------------- packages

set(CPACK_PACKAGE_NAME korvelind)
set(CPACK_PACKAGE_VENDOR Korvelind)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KORVELIND_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "habitat requirements of Dutch plant communities and target types")
# Wrapped by hand: the Debian generator takes the lines as they stand.
set(CPACK_PACKAGE_DESCRIPTION
"Korvelind shows the habitat requirements of terrestrial nature in the
Netherlands. For each plant community and for each target type (a weighted
set of plant communities) it shows the qualitative requirements per factor
(acidity, nutrients, moisture, salinity, flooding tolerance, origin of
water) as coloured grids, and the hydrological requirements as curves over
the mean spring and mean lowest groundwater level and the number of
drought-stress days, converted for a chosen soil unit and weather station.

Users compose and store their own target types and export the boundary
conditions to dBase and Excel files for hydrological and GIS tools. The
package holds the desktop program (with a Dutch user interface), the
command-line companion korvelind-cli, the requirements database (sample
data, not measurements) and the manual.")
set(CPACK_PACKAGE_FILE_NAME korvelind-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KORVELIND_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the SQLite driver, a plug-in that Qt loads
# at run time (the window-system and SVG plug-ins come with libraries linked),
# GDAL, which the maps load on first use (cmake/GdalLibrary.cmake), and
# libxlsxwriter, which the workbook exports load on first use
# (cmake/FirstUseLibrary.cmake).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
if(KORVELIND_GDAL_DEB_DEPENDS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${KORVELIND_GDAL_DEB_DEPENDS}")
endif()
if(KORVELIND_XLSXWRITER_DEB_DEPENDS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${KORVELIND_XLSXWRITER_DEB_DEPENDS}")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package installs under /usr; the archive keeps the tree relative.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/packaging/CPackOptions.cmake)

include(CPack)

# The test of the installed tree and the package runs cmake and cpack on this
# build folder.
if(TARGET test_install)
  target_compile_definitions(test_install PRIVATE
    KORVELIND_BUILD_DIR="${CMAKE_BINARY_DIR}"
    KORVELIND_CMAKE_COMMAND="${CMAKE_COMMAND}"
    KORVELIND_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}")
  add_dependencies(test_install korvelind korvelind-icons)
  if(TARGET korvelind-manpages)
    add_dependencies(test_install korvelind-manpages)
  endif()
endif()
