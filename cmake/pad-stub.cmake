# cmake -DFILE=... -DSIZE=... -P pad-stub.cmake
file(SIZE ${FILE} actual)
if(actual GREATER SIZE)
  file(REMOVE ${FILE})
  message(FATAL_ERROR "${FILE} is ${actual} bytes, larger than its stub size ${SIZE}: "
                      "make it smaller or raise the size in movie/stub_sizes.h")
endif()
if(actual LESS SIZE)
  execute_process(COMMAND truncate -s ${SIZE} ${FILE} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not pad ${FILE} to ${SIZE} bytes")
  endif()
endif()
message(STATUS "${FILE}: ${actual} bytes of program, padded to ${SIZE}")
