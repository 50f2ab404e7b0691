# Checks that the desktop entry offers Tallyo for CSV files and Palm
# databases ("Open with Tallyo" in a file manager) and hands the chosen file
# to it as its one argument.
# Usage: cmake -DENTRY=tallyo.desktop -P this file
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${ENTRY} lines)
set(exec "")
set(types "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Exec=(.*)$")
    set(exec "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^MimeType=(.*)$")
    string(REPLACE ";" " " types "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT exec STREQUAL "tallyo %f")
  message(SEND_ERROR "Exec is \"${exec}\", not \"tallyo %f\"")
endif()
separate_arguments(types)
foreach(type text/csv application/vnd.palm)
  if(NOT type IN_LIST types)
    message(SEND_ERROR "MimeType does not name ${type}: ${types}")
  endif()
endforeach()
