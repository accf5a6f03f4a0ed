# stub_size(VAR NAME): reads the stub size NAME (kPlayerStubSize or
# kSaverStubSize) from movie/stub_sizes.h, the one place it is defined.
function(stub_size var name)
  file(STRINGS ${CMAKE_SOURCE_DIR}/movie/stub_sizes.h line REGEX "${name} = [0-9]+")
  if(NOT line MATCHES "= ([0-9]+)")
    message(FATAL_ERROR "movie/stub_sizes.h defines no ${name}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# pad_stub(TARGET NAME): after linking, fails when the program is larger than
# its stub size and pads it with zero bytes to exactly that size.
function(pad_stub target name)
  stub_size(size ${name})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DFILE=$<TARGET_FILE:${target}> -DSIZE=${size}
            -P ${CMAKE_SOURCE_DIR}/cmake/pad-stub.cmake
    VERBATIM)
endfunction()
