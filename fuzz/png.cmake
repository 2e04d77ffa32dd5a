# libFuzzer target of the PNG reader (ASan + UBSan). Seeds: the PngSuite files, each with
# an options byte appended (tests/data/pngsuite; see png_seeds.sh).
set(png_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
target_compile_options(glimmo_png PRIVATE ${png_fuzz_flags})
target_compile_options(glimmo_toolkit PRIVATE ${png_fuzz_flags})
add_executable(fuzz_png_decode ${CMAKE_CURRENT_SOURCE_DIR}/png_decode.cpp)
target_link_libraries(fuzz_png_decode PRIVATE glimmo_png)
target_compile_options(fuzz_png_decode PRIVATE
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
target_link_options(fuzz_png_decode PRIVATE -fsanitize=fuzzer,address,undefined)
