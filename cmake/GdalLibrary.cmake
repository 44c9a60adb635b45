# GDAL is loaded when the maps first need it (src/datamodules/GdalLibrary.cpp),
# so no program links it. Found here:
#   KORVELIND_GDAL_LIBRARY      the file name the library is loaded by: the
#                               SONAME of the library pkg-config names on ELF
#                               systems (libgdal.so.32), the DLL on Windows;
#   KORVELIND_GDAL_DEB_DEPENDS  the Debian package that holds it, for the
#                               package's dependencies (dpkg-shlibdeps no longer
#                               sees GDAL), empty where dpkg is absent.

set(_gdal_lib "")
foreach(lib IN LISTS GDAL_LINK_LIBRARIES)
  if(lib MATCHES "gdal")
    set(_gdal_lib "${lib}")
    break()
  endif()
endforeach()
if(NOT _gdal_lib)
  message(FATAL_ERROR "pkg-config names no GDAL library (GDAL_LINK_LIBRARIES: ${GDAL_LINK_LIBRARIES})")
endif()

set(_gdal_name "")
if(WIN32)
  # The import library names the DLL (MinGW: dlltool -I); else gdal.dll-style.
  if(_gdal_lib MATCHES "\\.dll\\.a$" AND CMAKE_DLLTOOL)
    execute_process(COMMAND ${CMAKE_DLLTOOL} -I ${_gdal_lib} OUTPUT_VARIABLE _gdal_name
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT _gdal_name)
    get_filename_component(_gdal_bin "${GDAL_PREFIX}/bin" ABSOLUTE)
    file(GLOB _gdal_dlls "${_gdal_bin}/gdal*.dll" "${_gdal_bin}/libgdal*.dll")
    if(_gdal_dlls)
      list(GET _gdal_dlls 0 _gdal_dll)
      get_filename_component(_gdal_name "${_gdal_dll}" NAME)
    else()
      set(_gdal_name "gdal.dll")
    endif()
  endif()
elseif(APPLE)
  get_filename_component(_gdal_name "${_gdal_lib}" NAME)
else()
  find_program(KORVELIND_READELF NAMES readelf ${CMAKE_READELF} REQUIRED)
  execute_process(COMMAND ${KORVELIND_READELF} -d ${_gdal_lib} OUTPUT_VARIABLE _gdal_dynamic
                  RESULT_VARIABLE _gdal_rc ERROR_QUIET)
  if(_gdal_rc EQUAL 0 AND _gdal_dynamic MATCHES "\\(SONAME\\)[^[]*\\[([^]]+)\\]")
    set(_gdal_name "${CMAKE_MATCH_1}")
  else()
    message(FATAL_ERROR "The SONAME of ${_gdal_lib} could not be read")
  endif()
endif()
set(KORVELIND_GDAL_LIBRARY "${_gdal_name}" CACHE STRING "File name the GDAL library is loaded by at run time")
message(STATUS "GDAL is loaded on first use from ${KORVELIND_GDAL_LIBRARY}")

set(KORVELIND_GDAL_DEB_DEPENDS "")
find_program(KORVELIND_DPKG_QUERY dpkg-query)
if(KORVELIND_DPKG_QUERY AND NOT WIN32)
  file(REAL_PATH "${_gdal_lib}" _gdal_real)
  get_filename_component(_gdal_dir "${_gdal_real}" DIRECTORY)
  file(REAL_PATH "${_gdal_dir}/${KORVELIND_GDAL_LIBRARY}" _gdal_runtime)
  execute_process(COMMAND ${KORVELIND_DPKG_QUERY} -S ${_gdal_runtime} OUTPUT_VARIABLE _gdal_owner
                  RESULT_VARIABLE _gdal_rc ERROR_QUIET)
  if(_gdal_rc EQUAL 0 AND _gdal_owner MATCHES "^([^:, ]+)")
    set(_gdal_pkg "${CMAKE_MATCH_1}")
    # The package's shlibs line gives the version a program built here needs,
    # as dpkg-shlibdeps would: "libgdal 32 libgdal32 (>= 3.6.2+dfsg)".
    execute_process(COMMAND ${KORVELIND_DPKG_QUERY} --control-show ${_gdal_pkg} shlibs
                    OUTPUT_VARIABLE _gdal_shlibs RESULT_VARIABLE _gdal_rc ERROR_QUIET)
    if(_gdal_rc EQUAL 0 AND _gdal_shlibs MATCHES "[^ \n]+ [^ \n]+ (${_gdal_pkg}[^\n]*)")
      set(KORVELIND_GDAL_DEB_DEPENDS "${CMAKE_MATCH_1}")
    else()
      set(KORVELIND_GDAL_DEB_DEPENDS "${_gdal_pkg}")
    endif()
  endif()
endif()
