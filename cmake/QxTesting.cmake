# Helpers for declaring tests. Every test runs headless (offscreen Qt platform).
include(GoogleTest)

# qx_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [PROPERTIES prop value ...]): a GoogleTest
# binary whose cases CTest lists one by one, as NAME.Suite.Case (`ctest -R NAME` still picks the
# binary's cases, `ctest -N` lists them). Test properties go in PROPERTIES: they apply to every
# case (set_tests_properties on NAME finds no test of that name).
function(qx_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qx_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The cases are listed when CTest starts, so a build runs no test binary. A parameterised
  # case is named by its index or its name, not by its parameter's bytes.
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${T_PROPERTIES})
endfunction()

# qx_add_qtest(NAME SOURCES a.cpp LIBS ...): a Qt Test binary (the source has QTEST_MAIN).
function(qx_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qx_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  # A state folder of its own, so that no test leaves a recovery copy among the user's.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/tests/state/${name}")
endfunction()

# Debian's python3 with its modules (xlrd, olefile, openpyxl), not whatever python3 is first on PATH.
set(QX_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with Debian's reader modules")
