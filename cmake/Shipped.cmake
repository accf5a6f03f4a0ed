# Files of the release folder that our own tools make at build time (the
# first-start movie, the auxiliary movie, the file-type icon).

# build_tool(NAME SOURCES ... [DEPS ...]): a native program run by the build;
# it lands in build/native/bin and never in dist/.
function(build_tool name)
  if(WIN32)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# shipped_file(FILE dist-relative-path TOOL build-tool [ARGS ...]): in the
# release tree, runs `TOOL ARGS... OUTPUT-PATH` from the native tree to make
# the file in dist/.
function(shipped_file)
  if(NOT MARLOWVANE_SHIP)
    return()
  endif()
  cmake_parse_arguments(A "" "FILE;TOOL" "ARGS" ${ARGN})
  if(NOT MARLOWVANE_NATIVE_BIN)
    message(FATAL_ERROR "the release tree needs MARLOWVANE_NATIVE_BIN to make ${A_FILE}")
  endif()
  set(out ${MARLOWVANE_DIST}/${A_FILE})
  set(tool ${MARLOWVANE_NATIVE_BIN}/${A_TOOL})
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${tool} ${A_ARGS} ${out}
    DEPENDS ${tool}
    COMMENT "Making ${A_FILE}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "shipped_${A_FILE}" target)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

# shipped_copy(FILE dist-relative-path SOURCE file): a file of the tree copied
# into dist/ as it is.
function(shipped_copy)
  if(NOT MARLOWVANE_SHIP)
    return()
  endif()
  cmake_parse_arguments(A "" "FILE;SOURCE" "" ${ARGN})
  configure_file(${A_SOURCE} ${MARLOWVANE_DIST}/${A_FILE} COPYONLY)
endfunction()
