# kv_add_test(NAME LABELS l1 [l2...] SOURCES s... [LIBS l...])
# One GoogleTest binary per call, discovered into CTest with its labels. Every test
# runs with its own Firebird lock folder setting and the offscreen Qt platform.
function(kv_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport ${T_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 600)
  # List-valued properties (several labels, several variables) do not survive the
  # discovery script: only their first entry would arrive. They are set on the
  # discovered tests by a file CTest reads after the discovery's own.
  set(env "QT_QPA_PLATFORM=offscreen;FIREBIRD_LOCK=${KV_FIREBIRD_LOCK};KV_BIN_DIR=${CMAKE_BINARY_DIR}/bin;KV_DATA_DIR=${CMAKE_BINARY_DIR}/bin/data;KV_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props}
    "foreach(kv_test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${kv_test}\" PROPERTIES LABELS \"${T_LABELS}\" ENVIRONMENT \"${env}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()
