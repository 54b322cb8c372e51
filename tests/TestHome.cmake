# The test runs' home folder: emptied before the tests (MODE=setup), and
# afterwards (MODE=check) it must still be empty.
if(MODE STREQUAL "setup")
  file(REMOVE_RECURSE "${DIR}")
  file(MAKE_DIRECTORY "${DIR}")
else()
  file(GLOB_RECURSE written LIST_DIRECTORIES true "${DIR}/*")
  if(written)
    string(REPLACE ";" "\n  " written "${written}")
    message(FATAL_ERROR "tests wrote outside their temporary folders:\n  ${written}")
  endif()
endif()
