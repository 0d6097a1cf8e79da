# Output modules: writers the programs load only for their format, from lib/quixa-layout beside
# bin/ (QX_MODULE_DIR, relative to the programs' folder).
file(RELATIVE_PATH QX_MODULE_DIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/quixa-layout)

# qx_add_output_module(TARGET FILE_NAME SOURCES... LIBS ... EXPORTS symbol...): only the symbols
# named leave the module (its entry points, and a function of libxlsxwriter's that the module
# replaces); the static libraries inside it stay its own.
function(qx_add_output_module target file_name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  add_library(${target} MODULE ${M_SOURCES})
  target_link_libraries(${target} PRIVATE ${M_LIBS})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${file_name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/${QX_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  list(JOIN M_EXPORTS "; " exported)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(WRITE ${script} "{ global: ${exported}; local: *; };\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
  qx_warnings(${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/quixa-layout)
endfunction()
