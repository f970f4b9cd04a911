# header_check: compiles every header of the tree alone, in a one-line
# translation unit, so that each one includes what it uses. Built on request
# (CI does), never by default. Generated headers live in the build folder and
# are not checked.
#
# Parsing the standard headers is most of the cost of each unit, so the units
# come in groups that share precompiled standard headers, each unit given
# only standard headers that its header includes itself, directly or through
# the project headers it includes. That changes nothing for the header's own
# code as long as all its includes come before it: by then the same headers
# have been read, precompiled or not. A header with code (or a condition)
# before one of its includes gets no precompiled headers, and its includes
# count for no other header.

find_package(GTest REQUIRED)
find_package(benchmark QUIET)

set(_header_dirs ddd its app support tests bench fuzz)
set(_headers)
foreach(dir IN LISTS _header_dirs)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(APPEND _headers ${_found})
endforeach()
list(FILTER _headers EXCLUDE REGEX "^build")

# The standard headers a unit may have precompiled, the most common first.
set(_precompilable gtest/gtest.h string vector functional memory)
# A set of them used by fewer headers gets no precompiled header of its own:
# its headers take the largest set of them that one does get.
set(_smallest_group 5)

# _header_facts(<header>): sets _regular (its includes come before any code)
# and _includes (its project and standard includes, "p:<path>" and "s:<name>").
function(_header_facts header)
  file(READ ${PROJECT_SOURCE_DIR}/${header} text)
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
  string(REGEX MATCHALL "\n[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]" lines "\n${text}")
  set(includes)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "([<\"])([^>\"]+)" _ "${line}")
    if(CMAKE_MATCH_1 STREQUAL "<")
      list(APPEND includes "s:${CMAKE_MATCH_2}")
    else()
      cmake_path(GET header PARENT_PATH dir)
      foreach(candidate IN ITEMS "${CMAKE_MATCH_2}" "${dir}/${CMAKE_MATCH_2}")
        cmake_path(NORMAL_PATH candidate)
        if(EXISTS ${PROJECT_SOURCE_DIR}/${candidate} AND NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${candidate})
          list(APPEND includes "p:${candidate}")
          break()
        endif()
      endforeach()
    endif()
  endforeach()
  # What comes before the last include, without line comments, includes and
  # "#pragma once", must be blank.
  string(FIND "${text}" "#include" last REVERSE)
  set(regular TRUE)
  if(last GREATER 0)
    string(SUBSTRING "${text}" 0 ${last} head)
    string(REGEX REPLACE "//[^\n]*" "" head "${head}")
    string(REGEX REPLACE "#[ \t]*include[^\n]*|#[ \t]*pragma[ \t]+once" "" head "${head}")
    string(REGEX REPLACE "[ \t\r\n]" "" head "${head}")
    if(NOT head STREQUAL "")
      set(regular FALSE)
    endif()
  endif()
  set(_regular ${regular} PARENT_SCOPE)
  set(_includes ${includes} PARENT_SCOPE)
endfunction()

# _standard_closure(<header> <out>): the standard headers of _precompilable
# that header includes, itself or through regular project headers.
function(_standard_closure header out)
  get_property(known GLOBAL PROPERTY _header_closure_${header} SET)
  if(NOT known)
    # Set first: an include cycle ends here.
    set_property(GLOBAL PROPERTY _header_closure_${header} "")
    _header_facts(${header})
    set(closure)
    if(_regular)
      foreach(include IN LISTS _includes)
        if(include MATCHES "^s:(.*)")
          if(CMAKE_MATCH_1 IN_LIST _precompilable)
            list(APPEND closure ${CMAKE_MATCH_1})
          endif()
        elseif(include MATCHES "^p:(.*)")
          _standard_closure(${CMAKE_MATCH_1} inner)
          list(APPEND closure ${inner})
        endif()
      endforeach()
    endif()
    list(REMOVE_DUPLICATES closure)
    set_property(GLOBAL PROPERTY _header_closure_${header} "${closure}")
    set_property(GLOBAL PROPERTY _header_regular_${header} ${_regular})
  endif()
  get_property(closure GLOBAL PROPERTY _header_closure_${header})
  set(${out} "${closure}" PARENT_SCOPE)
endfunction()

# Each header's set: the precompilable headers of its closure, in the order
# of _precompilable, joined by "+" ("" for none).
set(_sets)
foreach(header IN LISTS _headers)
  _standard_closure(${header} closure)
  get_property(regular GLOBAL PROPERTY _header_regular_${header})
  set(key)
  if(regular)
    foreach(standard IN LISTS _precompilable)
      if(standard IN_LIST closure)
        list(APPEND key ${standard})
      endif()
    endforeach()
  endif()
  list(JOIN key "+" key)
  set(_set_of_${header} "${key}")
  list(APPEND _sets "${key}")
endforeach()

# The sets that get a precompiled header, largest first.
set(_groups)
list(REMOVE_DUPLICATES _sets)
foreach(key IN LISTS _sets)
  set(count 0)
  foreach(header IN LISTS _headers)
    if(_set_of_${header} STREQUAL key)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(count GREATER_EQUAL _smallest_group OR key STREQUAL "")
    string(REPLACE "+" ";" members "${key}")
    list(LENGTH members size)
    list(APPEND _groups "${size}:${key}")
  endif()
endforeach()
list(SORT _groups COMPARE NATURAL ORDER DESCENDING)

# Every header joins the largest group whose set is part of its own.
set(_checks)
foreach(header IN LISTS _headers)
  string(REPLACE "+" ";" own "${_set_of_${header}}")
  foreach(group IN LISTS _groups)
    string(REGEX REPLACE "^[0-9]+:" "" key "${group}")
    string(REPLACE "+" ";" members "${key}")
    set(fits TRUE)
    foreach(member IN LISTS members)
      if(NOT member IN_LIST own)
        set(fits FALSE)
      endif()
    endforeach()
    if(fits)
      list(FIND _groups "${group}" index)
      set(check header_check_${index})
      set(unit ${CMAKE_BINARY_DIR}/header_check/${header}.cpp)
      # CONFIGURE writes only when the text changes, so reconfiguring
      # rebuilds nothing.
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n" @ONLY)
      if(NOT TARGET ${check})
        add_library(${check} OBJECT EXCLUDE_FROM_ALL)
        list(APPEND _checks ${check})
        foreach(member IN LISTS members)
          target_precompile_headers(${check} PRIVATE <${member}>)
        endforeach()
      endif()
      target_sources(${check} PRIVATE ${unit})
      # Syntax only: the check is about declarations, and skipping code
      # generation keeps it fast. Set on the units alone, so that the
      # precompiled header is still written.
      set_source_files_properties(${unit} PROPERTIES COMPILE_OPTIONS -fsyntax-only)
      break()
    endif()
  endforeach()
endforeach()

add_custom_target(header_check DEPENDS ${_checks})
foreach(check IN LISTS _checks)
  # Each header in a unit of its own, or one would lend its includes to the
  # next.
  set_target_properties(${check} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${check} PRIVATE app its_model quorvane_support GTest::gtest GTest::gmock)
  if(benchmark_FOUND)
    target_link_libraries(${check} PRIVATE benchmark::benchmark)
  endif()
  # The test headers that run the built executable name it through these.
  target_compile_definitions(${check} PRIVATE QUORVANE_PATH="quorvane" QUORVANE_EXAMPLES="examples")
endforeach()
