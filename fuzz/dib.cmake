# libFuzzer targets of the DIB library: the bitmap file reader and the clipboard block
# reader, each followed by conversions through the pixel-format graph.
set(dib_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
target_compile_options(glimmo_dib PRIVATE ${dib_fuzz_flags})
target_compile_options(glimmo_toolkit PRIVATE ${dib_fuzz_flags})
foreach(kind file clipboard)
  add_executable(fuzz_dib_${kind} ${CMAKE_CURRENT_SOURCE_DIR}/dib_${kind}.cpp)
  target_link_libraries(fuzz_dib_${kind} PRIVATE glimmo_dib)
  target_compile_options(fuzz_dib_${kind} PRIVATE
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(fuzz_dib_${kind} PRIVATE -fsanitize=fuzzer,address,undefined)
endforeach()
