# Installs the build into a fresh prefix and checks that the program and its
# convertor lie side by side, that the desktop files are in their standard
# places, and that the installed convertor runs.
# Usage: cmake -DBUILD_DIR=dir -DPREFIX=dir -P this file
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ended with ${status}")
endif()
foreach(file
    bin/tallyo
    bin/jconv5.exe
    share/applications/tallyo.desktop
    share/metainfo/org.example.tallyo.metainfo.xml
    share/icons/hicolor/scalable/apps/tallyo.svg
    share/icons/hicolor/48x48/apps/tallyo.png
    share/icons/hicolor/256x256/apps/tallyo.png
    share/man/man1/tallyo.1.gz
    share/man/man1/jconv5.exe.1.gz
    share/doc/tallyo/README.md
    share/doc/tallyo/copyright
    share/doc/tallyo/changelog.gz
    share/doc/tallyo/examples/stock.csv
    share/doc/tallyo/examples/stock.ifo
    share/doc/tallyo/examples/stock.pdb)
  if(NOT EXISTS ${PREFIX}/${file})
    message(SEND_ERROR "the installed tree has no ${file}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/jconv5.exe --help
                RESULT_VARIABLE status OUTPUT_VARIABLE help)
if(NOT status EQUAL 0 OR NOT help MATCHES "usage: jconv5.exe")
  message(SEND_ERROR "the installed jconv5.exe --help ended with ${status}: ${help}")
endif()
file(REMOVE_RECURSE ${PREFIX})
