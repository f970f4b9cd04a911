# Writes the CTest file of a GoogleTest program (cmake -P, after the program
# is built): the tests that can share a process run in a few shards of the
# program (GoogleTest's own sharding: each shard runs every so many of them,
# in the program's order), and the tests that must have a process of their
# own get a CTest test each. A shard rather than a suite per process: most
# suites run in less time than a process takes to start, many times over
# under the sanitizers.
#
#   -D PROGRAM=<test program>  -D SOURCES=<file naming its sources, one a line>
#   -D OUTPUT=<CTest file>      -D WORKING_DIRECTORY=<where the tests run>
#   -D EACH_ALONE=<ON: every test in a process of its own>
#
# A test has a process of its own when its suite is named ...DeathTest, or
# when it, or the file-level code of its source file (before the file's first
# test), uses one of the markers below:
# death tests, which fork the test process; tests that start programs, fork
# or handle signals; tests that read process-wide counts and table sizes,
# which other tests of the same process would change; tests that collect at
# every step, whose cost grows with the tables other tests leave. The markers
# are read from the sources at every build, so a new test file needs nothing
# but its place in a group.

cmake_minimum_required(VERSION 3.25)

set(_alone_markers
  # Death tests.
  "(EXPECT|ASSERT)_(EXIT|DEATH|DEBUG_DEATH)"
  # Other processes: the built programs, the process runners of the tests,
  # forks and shells.
  "REACH_PATH|QUORVANE_PATH|runProcess|runQuorvane|runInChild|expectExit|fork[ \t]*\\(|popen|std::system"
  # Signal handlers and signals.
  "signal[ \t]*\\(|sigaction|raise[ \t]*\\(|kill[ \t]*\\("
  # Process-wide counts and sizes.
  "peak|table_size|unique_table\\.size|instance\\(\\)\\.size|resident_memory|memory_usage|set_memory_query|/proc/self"
  # Collections at every step: a collection visits every node id the process
  # has given out, so after larger tests in the same process these take ten
  # times as long.
  "set_collection_growth")
list(JOIN _alone_markers "|" _marker)
set(_head "(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t\r\n]*([A-Za-z0-9_]+)[ \t\r\n]*,[ \t\r\n]*([A-Za-z0-9_]+)")

# _alone: "Suite.Test" for a test of its own, "Suite.*" for a whole suite.
set(_alone)
file(STRINGS "${SOURCES}" _sources)
foreach(_source IN LISTS _sources)
  file(READ "${_source}" _text)
  string(REGEX MATCHALL "${_head}|${_marker}" _tokens "${_text}")
  set(_test "")
  set(_suites)
  set(_whole_file FALSE)
  foreach(_token IN LISTS _tokens)
    if(_token MATCHES "^${_head}$")
      set(_test "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")
      list(APPEND _suites "${CMAKE_MATCH_2}")
    elseif(_test STREQUAL "")
      set(_whole_file TRUE)
    else()
      list(APPEND _alone "${_test}")
    endif()
  endforeach()
  if(_whole_file)
    foreach(_suite IN LISTS _suites)
      list(APPEND _alone "${_suite}.*")
    endforeach()
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}" TIMEOUT 120
  OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_result}):\n${_listing}${_errors}")
endif()

# The key of a test in _alone: its suite and test names as written in the
# source, without the prefix of an instantiation, the type index of a typed
# suite or the parameter of a parameterised test.
function(_source_key full_suite test out)
  string(REPLACE "/" ";" _parts "${full_suite}")
  list(FILTER _parts EXCLUDE REGEX "^[0-9]+$")
  list(GET _parts -1 _suite)
  string(REGEX REPLACE "/.*" "" _test "${test}")
  set(${out} "${_suite}" "${_suite}.${_test}" PARENT_SCOPE)
endfunction()

set(_script "")
# One CTest test running the tests of filter, with more properties.
function(_add_test name filter properties)
  string(APPEND _script "add_test([==[${name}]==] \"${PROGRAM}\" [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY \"${WORKING_DIRECTORY}\" ${properties})\n")
  set(_script "${_script}" PARENT_SCOPE)
endfunction()
# As gtest_discover_tests does: a test of its own that GTEST_SKIP()s shows
# as skipped. A suite's test does not: one skip would hide the others.
set(_skips "SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")

# The tests of the suite read last: those of their own and the disabled ones
# (shown as not run) get a CTest test each; the others are counted for the
# shards.
macro(_flush_suite)
  list(LENGTH _shared _count)
  math(EXPR _shared_count "${_shared_count} + ${_count}")
  foreach(_full IN LISTS _own)
    _add_test("${_full}" "${_full}" "TIMEOUT 600 ${_skips}")
  endforeach()
  foreach(_full IN LISTS _disabled)
    _add_test("${_full}" "${_full}" "DISABLED TRUE")
  endforeach()
  list(APPEND _not_shared ${_own} ${_disabled})
  set(_shared)
  set(_own)
  set(_disabled)
endmacro()

set(_suite "")
set(_shared_count 0)
set(_not_shared)
string(REPLACE "\n" ";" _lines "${_listing}")
foreach(_line IN LISTS _lines)
  # Comments after a name: the type or the value of a parameter.
  string(REGEX REPLACE "  #.*" "" _line "${_line}")
  if(_line MATCHES "^([A-Za-z0-9_/]+)\\.$")
    _flush_suite()
    set(_suite "${CMAKE_MATCH_1}")
  elseif(_line MATCHES "^  ([A-Za-z0-9_/]+)$" AND NOT _suite STREQUAL "")
    set(_name "${CMAKE_MATCH_1}")
    set(_full "${_suite}.${_name}")
    _source_key("${_suite}" "${_name}" _key)
    list(GET _key 0 _key_suite)
    list(GET _key 1 _key_test)
    if(_full MATCHES "(^|[./])DISABLED_")
      list(APPEND _disabled "${_full}")
    elseif(EACH_ALONE OR _key_suite MATCHES "DeathTest$" OR "${_key_test}" IN_LIST _alone
           OR "${_key_suite}.*" IN_LIST _alone)
      list(APPEND _own "${_full}")
    else()
      list(APPEND _shared "${_full}")
    endif()
  endif()
endforeach()
_flush_suite()

# The shards: enough to keep the cores of a test run busy to the end, few
# enough that starting them costs little. Each runs its share of what the
# other tests leave.
set(_tests_per_shard 80)
if(_shared_count GREATER 0)
  math(EXPR _shards "(${_shared_count} + ${_tests_per_shard} - 1) / ${_tests_per_shard}")
  set(_filter "*")
  if(_not_shared)
    list(JOIN _not_shared ":" _excluded)
    set(_filter "*-${_excluded}")
  endif()
  get_filename_component(_program_name "${PROGRAM}" NAME)
  math(EXPR _last "${_shards} - 1")
  foreach(_index RANGE ${_last})
    math(EXPR _number "${_index} + 1")
    _add_test("${_program_name} shard ${_number} of ${_shards}" "${_filter}"
      "TIMEOUT 1200 ENVIRONMENT [==[GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_index}]==]")
  endforeach()
endif()

file(WRITE "${OUTPUT}" "${_script}")
