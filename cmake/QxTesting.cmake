# Helpers for declaring tests. Every test runs headless (offscreen Qt platform).

# qx_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2): a GoogleTest binary registered as one test.
function(qx_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qx_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qx_add_qtest(NAME SOURCES a.cpp LIBS ...): a Qt Test binary (the source has QTEST_MAIN).
function(qx_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  qx_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# Debian's python3 with its modules (xlrd, olefile, openpyxl), not whatever python3 is first on PATH.
set(QX_PYTHON /usr/bin/python3 CACHE FILEPATH "Python with Debian's reader modules")
