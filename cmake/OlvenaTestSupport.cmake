# The test support library: the helpers several test programs share, compiled once into one static
# library that every test program links (olvena_library's <name>_tests, the game's test programs and
# its driver). Its include interface is the support folders below: a test includes "support/<file>.h".
#
# Its objects name the libraries they test against without linking them: a test program takes only
# the members it uses, and links those libraries itself (a library's tests their own library and its
# TEST_DEPS), so the base library's tests load nothing above the base.

# Properties of every CTest: output that fails a test whatever its exit code. A lock taken again by
# the thread that holds it: dorvik::Mutex lets the holder in and prints this line straight to the
# console, past the log that the game's driven runs check. The dorvik tests that re-enter on purpose
# capture it, so it never reaches their output.
set(OLVENA_TEST_PROPERTIES FAIL_REGULAR_EXPRESSION "is deadlocked!")

# A GoogleTest program's tests as CTests named <prefix><Suite>.<test>, run in <dir>, with the properties
# above and any given after <dir>. PRE_TEST: the program is listed when CTest runs, not at build time,
# so a build never needs a display or audio device. Listing starts a sanitizer build's program, which
# registers every class before main: on a loaded machine that outlasts the default five seconds.
#
# RELEASE <filter>: the tests the GoogleTest filter takes ("*" all) carry the label "release": long runs
# that the sanitizers would take minutes over and find nothing the shorter tests do not reach. ./check
# runs them in its optimised tree (ctest -L release) and leaves them out of the sanitizer tree's run.
function(olvena_discover_tests target prefix dir)
  cmake_parse_arguments(ARG "" "RELEASE" "" ${ARGN})
  set(common TEST_PREFIX "${prefix}" DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${dir})
  if(NOT ARG_RELEASE)
    gtest_discover_tests(${target} ${common} PROPERTIES ${OLVENA_TEST_PROPERTIES} ${ARG_UNPARSED_ARGUMENTS})
    return()
  endif()
  if(NOT ARG_RELEASE STREQUAL "*")
    gtest_discover_tests(${target} ${common} TEST_FILTER "-${ARG_RELEASE}"
      PROPERTIES ${OLVENA_TEST_PROPERTIES} ${ARG_UNPARSED_ARGUMENTS})
  endif()
  gtest_discover_tests(${target} ${common} TEST_FILTER "${ARG_RELEASE}"
    PROPERTIES ${OLVENA_TEST_PROPERTIES} ${ARG_UNPARSED_ARGUMENTS} LABELS release)
endfunction()

# Compiled here, not in their own library's test program.
set(OLVENA_TEST_SUPPORT_SOURCES
    # The Lua state fixture of the binding layer.
    ${PROJECT_SOURCE_DIR}/lib/bindra/tests/support/LuaFixture.cpp
    # The data file builders of the game-system base.
    ${PROJECT_SOURCE_DIR}/lib/ludra/tests/support/DataFiles.cpp
    # The game framework's Lua set-up and the time-management framework started on a Lua state.
    ${PROJECT_SOURCE_DIR}/lib/tarvos/tests/support/TarvosLua.cpp
    ${PROJECT_SOURCE_DIR}/lib/kelda/tests/support/KeldaStartup.cpp
    # The window's back-end side for tests of a real window.
    ${PROJECT_SOURCE_DIR}/lib/vessa/tests/support/BackendEvents.cpp)

# Whose tests/support/ folders are shared, bottom up; a program's own tests/ folder comes first, so its
# own header wins over a namesake of another library.
set(OLVENA_TEST_SUPPORT_FOLDERS dorvik bindra ludra vessa lettra vessaui vantor tarvos kelda)

function(olvena_test_support)
  add_library(olvena_test_support STATIC ${OLVENA_TEST_SUPPORT_SOURCES})
  foreach(lib ${OLVENA_TEST_SUPPORT_FOLDERS})
    target_include_directories(olvena_test_support PUBLIC ${PROJECT_SOURCE_DIR}/lib/${lib}/tests)
  endforeach()
  # The window's private back-end contract, for BackendEvents.cpp.
  target_include_directories(olvena_test_support PRIVATE ${PROJECT_SOURCE_DIR}/lib/vessa/src)
  # Headers (and their packages' include folders) of the top library, which brings every one below.
  target_link_libraries(olvena_test_support PRIVATE kelda GTest::gtest)
  # ... but not its link: each test program links what it uses.
  set_property(TARGET olvena_test_support PROPERTY INTERFACE_LINK_LIBRARIES "")
  olvena_warnings(olvena_test_support)
  if(OLVENA_SANITIZE OR OLVENA_TSAN)
    target_compile_options(olvena_test_support PRIVATE -O0)
  endif()
endfunction()
