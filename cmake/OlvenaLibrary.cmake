# olvena_library(<name> [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
#
# Declares one library of the stack laid out as lib/<name>/{include/<name>,src,tests}:
# - shared library <name> with alias olvena::<name>, sources are every .cpp below src/;
# - public headers in include/, private headers beside the sources;
# - tests: every .cpp below tests/ (tests/support/ included, but for what the test support
#   library compiles) in one executable <name>_tests, registered with CTest under the prefix
#   "<name>."; every test executable links the test support library (OlvenaTestSupport.cmake) and
#   sees the shared helpers through it.
function(olvena_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/src/*.cpp)
  # Shared, so that every unit is loaded and its static registrations (enumeration values,
  # factories, serialisable classes) run even when nothing refers to them by name.
  add_library(${name} SHARED ${sources})
  add_library(olvena::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC ${dir}/include PRIVATE ${dir}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  olvena_warnings(${name})

  if(OLVENA_TESTS AND EXISTS ${dir}/tests)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(test_sources)
      list(REMOVE_ITEM test_sources ${OLVENA_TEST_SUPPORT_SOURCES})
      add_executable(${name}_tests ${test_sources})
      target_include_directories(${name}_tests PRIVATE ${dir}/tests ${dir}/src)
      target_link_libraries(${name}_tests PRIVATE olvena_test_support ${name} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock
                                                  GTest::gtest_main)
      olvena_warnings(${name}_tests)
      # Test code runs briefly but is most of what the sanitizer builds compile: unoptimised it
      # compiles in less than half the time. The libraries keep their optimisation.
      if(OLVENA_SANITIZE OR OLVENA_TSAN)
        target_compile_options(${name}_tests PRIVATE -O0)
      endif()
      olvena_discover_tests(${name}_tests "${name}." ${CMAKE_CURRENT_BINARY_DIR}
        ENVIRONMENT "OLVENA_TEST_DATA=${dir}/tests/data")
    endif()
  endif()
endfunction()

function(olvena_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(OLVENA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
