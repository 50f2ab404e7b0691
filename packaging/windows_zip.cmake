# The Windows zip, tallyo-<version>-win64.zip (cpack -G ZIP in a cross build):
# one folder holding tallyo.exe and jconv5.exe side by side, the Qt and
# mingw-w64 runtime libraries they load, Qt's windows platform plugin and
# style in platforms/ and styles/ beside them (where Qt looks first), the
# README, the licence and the examples. Unpacked into a folder of the user's,
# Tallyo keeps its list beside itself; in a folder the user may not write,
# in the user's AppData folder.
if(TALLYO_UI)
  foreach(library Qt6::Core Qt6::Gui Qt6::Widgets)
    install(FILES $<TARGET_FILE:${library}> DESTINATION .)
  endforeach()
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)

  # The compiler's own runtime, which the Qt libraries need: the C++ library,
  # the unwinder and the threads library, from where the compiler finds them.
  foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(
      COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
      OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
      # libwinpthread lives with the target's libraries, not the compiler's.
      find_file(runtime_path_${runtime} ${runtime} PATHS /usr/x86_64-w64-mingw32/lib
                NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
      set(runtime_path "${runtime_path_${runtime}}")
    endif()
    if(NOT EXISTS "${runtime_path}")
      message(FATAL_ERROR "The mingw-w64 runtime ${runtime} is not installed")
    endif()
    install(FILES ${runtime_path} DESTINATION .)
  endforeach()
endif()

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION examples
        PATTERN .gitattributes EXCLUDE)

# The libraries come with their symbols; a stripped install (as cpack makes)
# strips them as it does the programs.
if(TALLYO_UI AND CMAKE_STRIP)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      file(GLOB_RECURSE libraries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
      foreach(library IN LISTS libraries)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${library}\")
      endforeach()
    endif()")
endif()

# cpack builds nothing itself: the scripts build the programs first, and the
# tests of the same build tree need not be built for the zip.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME tallyo)
set(CPACK_PACKAGE_VENDOR "The Tallyo developers")
set(CPACK_PACKAGE_FILE_NAME tallyo-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
