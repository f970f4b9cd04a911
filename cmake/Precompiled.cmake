# Precompiled headers for the libraries and programs: the standard headers
# that nearly every translation unit includes cost more to parse than the
# unit's own code, so they are parsed once per build and reused by every
# target of the folders given (the tests have their own, tests/CMakeLists.txt).
# Project headers stay out: each unit still includes what it uses, and the
# header check compiles headers without it.

set(_unit ${CMAKE_BINARY_DIR}/precompiled/library_pch.cpp)
file(CONFIGURE OUTPUT ${_unit} CONTENT "" @ONLY)
add_library(quorvane_library_pch OBJECT ${_unit})
target_precompile_headers(quorvane_library_pch PRIVATE
  <algorithm> <functional> <iostream> <map> <memory> <set> <sstream> <string> <unordered_map> <vector>)

# quorvane_precompile_folders(<folders...>): every library and program defined
# in these folders reuses the precompiled headers.
function(quorvane_precompile_folders)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE")
        target_precompile_headers(${target} REUSE_FROM quorvane_library_pch)
      endif()
    endforeach()
  endforeach()
endfunction()
