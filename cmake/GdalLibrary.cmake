# GDAL is loaded when the maps first need it (src/datamodules/GdalLibrary.cpp),
# so no program links it. Found here (see cmake/FirstUseLibrary.cmake):
#   KORVELIND_GDAL_LIBRARY      the file name the library is loaded by
#                               (libgdal.so.32);
#   KORVELIND_GDAL_DEB_DEPENDS  the Debian package that holds it, for the
#                               package's dependencies.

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
korvelind_first_use_library(KORVELIND_GDAL "${_gdal_lib}")
