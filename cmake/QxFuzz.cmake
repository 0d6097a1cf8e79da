# The libFuzzer targets (QX_FUZZ, clang: the asan preset). A fuzz target links instrumented copies
# of the project's libraries it reaches, so the coverage instrumentation the fuzzer steers by stays
# in the fuzz targets: the libraries that the program and every other test link are built without.

# Each fuzz target, its seed corpus, its dictionary and its LeakSanitizer suppressions, one
# "name;corpus;dict;suppressions" line each, for `make fuzz` (scripts/fuzz).
set(QX_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
file(WRITE ${QX_FUZZ_LIST} "")

# Paths of a target's property made absolute against its source folder.
function(qx_fuzz_absolute_paths out dir)
  set(result)
  foreach(p IN LISTS ARGN)
    if(IS_ABSOLUTE "${p}" OR p MATCHES "^\\$<")
      list(APPEND result "${p}")
    else()
      list(APPEND result "${dir}/${p}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# qx_fuzz_copy(LIB OUT): sets OUT to the instrumented copy of the project library LIB, made on
# first use from LIB's sources, include folders, definitions and options, linking the copies of
# the project libraries LIB links. Interface libraries and outside libraries stand for themselves.
function(qx_fuzz_copy lib out)
  if(NOT lib MATCHES "^qx_")
    set(${out} ${lib} PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${lib})
    message(FATAL_ERROR "qx_fuzz_copy: ${lib} is not defined yet; add the fuzz target after it")
  endif()
  get_target_property(type ${lib} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(${out} ${lib} PARENT_SCOPE)
    return()
  endif()
  set(copy ${lib}_fuzzing)
  if(NOT TARGET ${copy})
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(sources ${lib} SOURCES)
    qx_fuzz_absolute_paths(sources ${dir} ${sources})
    add_library(${copy} STATIC EXCLUDE_FROM_ALL ${sources})
    foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                     INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS)
      get_target_property(value ${lib} ${property})
      if(value)
        set_property(TARGET ${copy} PROPERTY ${property} ${value})
      endif()
    endforeach()
    get_target_property(links ${lib} LINK_LIBRARIES)
    set(copied)
    foreach(link IN LISTS links)
      qx_fuzz_copy(${link} linked)
      list(APPEND copied ${linked})
    endforeach()
    target_link_libraries(${copy} PUBLIC ${copied})
    target_compile_options(${copy} PRIVATE -fsanitize=fuzzer-no-link -O1)
  endif()
  set(${out} ${copy} PARENT_SCOPE)
endfunction()

# qx_add_fuzz(NAME SOURCES a.cpp ... LIBS lib ... CORPUS folder [DICT file] [LSAN_SUPP file]
# [INCLUDES folder ...]): the fuzz target NAME over the instrumented copies of LIBS. CORPUS is its
# seed corpus, which a test runs once (add_test with -runs=0 where the tests are declared, under
# if(QX_FUZZ)) and `make fuzz` starts from; LSAN_SUPP the leaks of outside libraries its runs
# must not report, for both. The target is made once the whole project is read, since the copies
# need every library they link to be declared, in whatever folder.
function(qx_add_fuzz name)
  cmake_parse_arguments(F "" "CORPUS;DICT;LSAN_SUPP" "SOURCES;LIBS;INCLUDES" ${ARGN})
  qx_fuzz_absolute_paths(sources ${CMAKE_CURRENT_SOURCE_DIR} ${F_SOURCES})
  qx_fuzz_absolute_paths(includes ${CMAKE_CURRENT_SOURCE_DIR} ${F_INCLUDES})
  file(APPEND ${QX_FUZZ_LIST} "${name};${F_CORPUS};${F_DICT};${F_LSAN_SUPP}\n")
  set(call "qx_add_fuzz_now([==[${name}]==] SOURCES")
  foreach(item IN LISTS sources)
    string(APPEND call " [==[${item}]==]")
  endforeach()
  string(APPEND call " LIBS")
  foreach(item IN LISTS F_LIBS)
    string(APPEND call " [==[${item}]==]")
  endforeach()
  string(APPEND call " INCLUDES")
  foreach(item IN LISTS includes)
    string(APPEND call " [==[${item}]==]")
  endforeach()
  string(APPEND call ")")
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [==[${PROJECT_SOURCE_DIR}]==] CALL cmake_language EVAL CODE [===[${call}]===])")
endfunction()

function(qx_add_fuzz_now name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  set(libs)
  foreach(lib IN LISTS F_LIBS)
    qx_fuzz_copy(${lib} copy)
    list(APPEND libs ${copy})
  endforeach()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${libs})
  if(F_INCLUDES)
    target_include_directories(${name} PRIVATE ${F_INCLUDES})
  endif()
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer -O1)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  qx_warnings(${name})
endfunction()
