tallyo_add_fuzzer(list_file_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/list_file_fuzzer.cpp tallyo_core)
target_include_directories(list_file_fuzzer PRIVATE ${CMAKE_SOURCE_DIR})
