# Fails, naming each file, when docs/ARCHITECTURE.md leaves out a source file
# of core/, platform/, ui/, app/ or jconv5/. A file counts as named when the
# map names it or its unit: its file name, or the same name with another of
# the endings .h, .cpp and .ui, or the name followed by a list of endings in
# braces, as in `TForm1.{h,cpp,ui}`.
#   cmake -DSOURCE_DIR=<tree> -P check_architecture_names.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(map "${SOURCE_DIR}/docs/ARCHITECTURE.md")
file(READ "${map}" text)

set(missing "")
foreach(layer core platform ui app jconv5)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
       "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.ui")
  foreach(file IN LISTS files)
    get_filename_component(stem "${file}" NAME_WLE)
    # Names are letters, digits and underscores; a dot or plus would need escaping.
    string(REGEX REPLACE "([.+])" "\\\\\\1" stem_pattern "${stem}")
    if(NOT text MATCHES "(^|[^A-Za-z0-9_])${stem_pattern}\\.(h|cpp|ui|\\{)")
      list(APPEND missing "${file}")
    endif()
  endforeach()
endforeach()

if(missing)
  list(SORT missing)
  list(LENGTH missing count)
  set(report "")
  foreach(file IN LISTS missing)
    string(APPEND report "\n  ${file}")
  endforeach()
  message(FATAL_ERROR
    "docs/ARCHITECTURE.md does not name ${count} source file(s); say in it what each is for:"
    "${report}")
endif()
