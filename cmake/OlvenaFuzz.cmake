# olvena_fuzz(<library> TARGETS <Kind>... [DEPS ...])
#
# libFuzzer targets of a library, built only when OLVENA_FUZZ is on (clang), from lib/<name>/fuzz/:
# - <Kind>Fuzz.cpp becomes the fuzzer <name>_fuzz_<kind>, run by CTest as "<name>.fuzz.<kind>"
#   for OLVENA_FUZZ_SECONDS seconds;
# - Seeds.cpp becomes <name>_fuzz_seeds, which writes the starting inputs into seeds/<kind>/
#   (the CTest fixture "<name>.fuzz.seeds", run before the fuzzers).
# Each fuzzer adds what it finds to corpus/<kind>/ and writes a failing input to artifacts/,
# all below the library's build folder. The fuzzers see lib/vessa/fuzz (the image harness),
# their library's fuzz/ and tests/ folders and the base library's test helpers.
function(olvena_fuzz name)
  if(NOT OLVENA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "TARGETS;DEPS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
  set(includes ${dir}/fuzz ${dir}/tests ${PROJECT_SOURCE_DIR}/lib/vessa/fuzz ${PROJECT_SOURCE_DIR}/lib/dorvik/tests)

  add_executable(${name}_fuzz_seeds ${dir}/fuzz/Seeds.cpp)
  target_include_directories(${name}_fuzz_seeds PRIVATE ${includes})
  target_link_libraries(${name}_fuzz_seeds PRIVATE ${name} ${ARG_DEPS})
  olvena_warnings(${name}_fuzz_seeds)
  add_dependencies(olvena_fuzz ${name}_fuzz_seeds)
  add_test(NAME ${name}.fuzz.seeds COMMAND ${name}_fuzz_seeds ${work}/seeds)
  set_tests_properties(${name}.fuzz.seeds PROPERTIES ${OLVENA_TEST_PROPERTIES} FIXTURES_SETUP ${name}.fuzz.seeds)

  foreach(kind ${ARG_TARGETS})
    string(TOLOWER ${kind} lower)
    set(target ${name}_fuzz_${lower})
    add_executable(${target} ${dir}/fuzz/${kind}Fuzz.cpp)
    target_include_directories(${target} PRIVATE ${includes})
    target_link_libraries(${target} PRIVATE ${name} ${ARG_DEPS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    olvena_warnings(${target})
    add_dependencies(olvena_fuzz ${target})
    file(MAKE_DIRECTORY ${work}/corpus/${lower} ${work}/artifacts)
    # The first folder receives new inputs; the seeds are only read. A few dozen bytes may claim
    # a picture near the size cap and take tens of seconds on a loaded machine: only a unit
    # running five minutes counts as hung. -close_fd_mask keeps the libraries' own stderr
    # chatter out while libFuzzer's and the sanitizers' reports still come through.
    add_test(NAME ${name}.fuzz.${lower}
      COMMAND ${target} -max_total_time=${OLVENA_FUZZ_SECONDS} -timeout=300 -rss_limit_mb=4096
              -close_fd_mask=3 -print_final_stats=1 -artifact_prefix=${work}/artifacts/${lower}-
              ${work}/corpus/${lower} ${work}/seeds/${lower})
    set_tests_properties(${name}.fuzz.${lower} PROPERTIES ${OLVENA_TEST_PROPERTIES} FIXTURES_REQUIRED ${name}.fuzz.seeds)
  endforeach()
endfunction()
