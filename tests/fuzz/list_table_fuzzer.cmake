tallyo_add_fuzzer(list_table_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/list_table_fuzzer.cpp tallyo_core)
target_include_directories(list_table_fuzzer PRIVATE ${CMAKE_SOURCE_DIR})
