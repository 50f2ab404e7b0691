tallyo_add_fuzzer(csv_reader_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/csv_reader_fuzzer.cpp jconv5_lib)
