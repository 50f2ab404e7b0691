# Renders each manual page as man does for a reader and fails on any warning
# from man or groff. Usage: cmake -DMAN=man -DPAGES="a.1;b.1" -P this file
foreach(page ${PAGES})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
            ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${page}
    RESULT_VARIABLE status OUTPUT_VARIABLE rendered ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "${page}: man ended with ${status}\n${warnings}")
  endif()
  if(rendered STREQUAL "")
    message(FATAL_ERROR "${page}: rendered nothing")
  endif()
endforeach()
