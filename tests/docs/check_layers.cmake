# Fails, naming each file and line, when an #include crosses a layer the
# wrong way (docs/ARCHITECTURE.md, "Layers"). Every library is built with
# the source root as its include folder, so the compiler alone would take
# `#include "ui/..."` in core/, or a bare `#include "byte_buffer.h"` that
# finds the convertor's header; this check refuses them.
#   cmake -DSOURCE_DIR=<tree> -P check_layers.cmake
#
# Quoted includes name a header by its path from the source root ("core/x.h"),
# except inside jconv5/, which names its own headers bare. What each folder
# may include:
#   core/      core/                         the C++ standard library
#   platform/  core/ platform/               the standard library, the system's headers
#   ui/        core/ ui/ (ui/record_viewer/ also jconv5/), its forms ui_*.h
#                                            the standard library, Qt
#   app/       core/ ui/ app/, platform/platform.h in main.cpp and run_command_line.cpp only
#                                            the standard library, Qt
#   jconv5/    its own headers               the standard library; main.cpp also the system's
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# A header of the C++ standard library: a bare name without an ending, as
# <string> or <cstdint>.
set(standard_header "^[a-z_0-9]+$")
# A Qt header: <QWidget>, <QtGlobal>, <QtWidgets/...>.
set(qt_header "^Qt?[A-Za-z0-9_]*(/.*)?$")

set(problems "")
macro(refuse what)
  list(APPEND problems "${file}:${line_number}: ${what}: ${include}")
endmacro()

foreach(layer core platform ui app jconv5)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.h")
  foreach(file IN LISTS files)
    # One list item per line: a semicolon would split a line in two.
    file(READ "${SOURCE_DIR}/${file}" text)
    string(REPLACE ";" "," text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(line_number 0)
    foreach(line IN LISTS lines)
      math(EXPR line_number "${line_number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
        continue()
      endif()
      set(kind "${CMAKE_MATCH_1}")
      set(include "${CMAKE_MATCH_2}")
      get_filename_component(name "${file}" NAME)
      if(kind STREQUAL "\"")
        if(layer STREQUAL "jconv5")
          if(include MATCHES "/" OR NOT EXISTS "${SOURCE_DIR}/jconv5/${include}")
            refuse("the convertor includes only its own headers, by their bare names")
          endif()
        elseif(NOT include MATCHES "/")
          if(NOT (layer MATCHES "^(ui|app)$" AND include MATCHES "^ui_[A-Za-z0-9_]+\\.h$"))
            refuse("a header is named by its path from the source root")
          endif()
        elseif(include MATCHES "^core/")
          # Every layer but the convertor may use the core.
        elseif(include MATCHES "^platform/")
          if(NOT (layer STREQUAL "platform" OR
                  (layer STREQUAL "app" AND include STREQUAL "platform/platform.h" AND
                   name MATCHES "^(main|run_command_line)\\.cpp$")))
            refuse("only platform/, app/main.cpp and app/run_command_line.cpp include the platform")
          endif()
        elseif(include MATCHES "^ui/")
          if(NOT layer MATCHES "^(ui|app)$")
            refuse("only ui/ and app/ include ui/")
          endif()
        elseif(include MATCHES "^app/")
          if(NOT layer STREQUAL "app")
            refuse("only app/ includes app/")
          endif()
        elseif(include MATCHES "^jconv5/")
          if(NOT file MATCHES "^ui/record_viewer/")
            refuse("only the record viewer (ui/record_viewer/) uses the convertor's readers")
          endif()
        else()
          refuse("not a folder of the layers")
        endif()
      else()
        if(include MATCHES "${standard_header}")
          # The C++ standard library is everyone's.
        elseif(include MATCHES "${qt_header}")
          if(NOT layer MATCHES "^(ui|app)$")
            refuse("Qt lives in ui/ and app/")
          endif()
        elseif(NOT (layer STREQUAL "platform" OR
                    (layer STREQUAL "jconv5" AND name STREQUAL "main.cpp")))
          refuse("system headers live in platform/ (and the convertor's main.cpp)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(LENGTH problems count)
  set(report "")
  foreach(problem IN LISTS problems)
    string(APPEND report "\n  ${problem}")
  endforeach()
  message(FATAL_ERROR "${count} include(s) cross a layer the wrong way:${report}")
endif()
