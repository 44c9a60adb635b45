# Libraries the programs load when they first call them (see
# src/common/FirstUseLibrary.h), instead of linking them:
#
#   korvelind_first_use_library(<PREFIX> <library file>)
#
# sets, for the library file that pkg-config or find_library gave,
#   <PREFIX>_LIBRARY      the file name it is loaded by at run time: the
#                         SONAME on ELF systems (libxlsxwriter.so.4), the
#                         DLL's name on Windows, the file's name elsewhere;
#   <PREFIX>_DEB_DEPENDS  the Debian package that holds it, for the package's
#                         Depends (dpkg-shlibdeps does not see it), empty
#                         where dpkg is absent.
function(korvelind_first_use_library prefix library)
  if(NOT library)
    message(FATAL_ERROR "No library file for ${prefix}")
  endif()
  set(_name "")
  if(WIN32)
    if(library MATCHES "\\.dll\\.a$" AND CMAKE_DLLTOOL)
      execute_process(COMMAND ${CMAKE_DLLTOOL} -I ${library} OUTPUT_VARIABLE _name
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
    if(NOT _name)
      # Else the DLL beside the import library's folder (prefix/bin for
      # prefix/lib), named after it with or without "lib" and any version.
      get_filename_component(_base "${library}" NAME_WE)
      get_filename_component(_dir "${library}" DIRECTORY)
      string(REGEX REPLACE "^lib" "" _bare "${_base}")
      file(GLOB _dlls "${_dir}/../bin/${_base}*.dll" "${_dir}/../bin/${_bare}*.dll")
      if(_dlls)
        list(GET _dlls 0 _dll)
        get_filename_component(_name "${_dll}" NAME)
      else()
        set(_name "${_base}.dll")
      endif()
    endif()
  elseif(APPLE)
    get_filename_component(_name "${library}" NAME)
  else()
    find_program(KORVELIND_READELF NAMES readelf ${CMAKE_READELF} REQUIRED)
    execute_process(COMMAND ${KORVELIND_READELF} -d ${library} OUTPUT_VARIABLE _dynamic
                    RESULT_VARIABLE _rc ERROR_QUIET)
    if(_rc EQUAL 0 AND _dynamic MATCHES "\\(SONAME\\)[^[]*\\[([^]]+)\\]")
      set(_name "${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "The SONAME of ${library} could not be read")
    endif()
  endif()
  set(${prefix}_LIBRARY "${_name}" PARENT_SCOPE)
  message(STATUS "${prefix} is loaded on first use from ${_name}")

  set(_depends "")
  find_program(KORVELIND_DPKG_QUERY dpkg-query)
  if(KORVELIND_DPKG_QUERY AND NOT WIN32)
    file(REAL_PATH "${library}" _real)
    get_filename_component(_dir "${_real}" DIRECTORY)
    file(REAL_PATH "${_dir}/${_name}" _runtime)
    execute_process(COMMAND ${KORVELIND_DPKG_QUERY} -S ${_runtime} OUTPUT_VARIABLE _owner
                    RESULT_VARIABLE _rc ERROR_QUIET)
    if(_rc EQUAL 0 AND _owner MATCHES "^([^:, ]+)")
      set(_pkg "${CMAKE_MATCH_1}")
      # The package's shlibs line gives the version a program built here
      # needs, as dpkg-shlibdeps would: "libxlsxwriter 4 libxlsxwriter4 (>= 1.1.5)".
      execute_process(COMMAND ${KORVELIND_DPKG_QUERY} --control-show ${_pkg} shlibs
                      OUTPUT_VARIABLE _shlibs RESULT_VARIABLE _rc ERROR_QUIET)
      if(_rc EQUAL 0 AND _shlibs MATCHES "[^ \n]+ [^ \n]+ (${_pkg}[^\n]*)")
        set(_depends "${CMAKE_MATCH_1}")
      else()
        set(_depends "${_pkg}")
      endif()
    endif()
  endif()
  set(${prefix}_DEB_DEPENDS "${_depends}" PARENT_SCOPE)
endfunction()
