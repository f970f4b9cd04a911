# header_check: compiles every header of the tree alone, in a one-line
# translation unit, so that each one includes what it uses. Built on request
# (CI does), never by default. Generated headers live in the build folder and
# are not checked.

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

set(_header_dirs ddd its app support tests bench fuzz)
set(_headers)
foreach(dir IN LISTS _header_dirs)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(APPEND _headers ${_found})
endforeach()
list(FILTER _headers EXCLUDE REGEX "^build")

set(_units)
foreach(header IN LISTS _headers)
  set(unit ${CMAKE_BINARY_DIR}/header_check/${header}.cpp)
  # CONFIGURE writes only when the text changes, so reconfiguring rebuilds
  # nothing.
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n" @ONLY)
  list(APPEND _units ${unit})
endforeach()

add_library(header_check OBJECT EXCLUDE_FROM_ALL ${_units})
# Each header in a unit of its own, or one would lend its includes to the next.
set_target_properties(header_check PROPERTIES UNITY_BUILD OFF)
# Syntax only: the check is about declarations, and skipping code generation
# keeps it fast.
target_compile_options(header_check PRIVATE -fsyntax-only)
target_link_libraries(header_check PRIVATE app its_model quorvane_support GTest::gtest GTest::gmock)
if(benchmark_FOUND)
  target_link_libraries(header_check PRIVATE benchmark::benchmark)
endif()
# The test headers that run the built executable name it through these.
target_compile_definitions(header_check PRIVATE QUORVANE_PATH="quorvane" QUORVANE_EXAMPLES="examples")
