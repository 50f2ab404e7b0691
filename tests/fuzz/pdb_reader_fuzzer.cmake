tallyo_add_fuzzer(pdb_reader_fuzzer ${CMAKE_CURRENT_SOURCE_DIR}/pdb_reader_fuzzer.cpp jconv5_lib)
