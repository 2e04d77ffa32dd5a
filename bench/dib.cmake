# bench_dib: the DIB library's conversions, codecs and colour reduction, beside memcpy
# and libimagequant on the same screenshot-like pictures.
find_library(DIB_IMAGEQUANT imagequant REQUIRED)
add_executable(bench_dib ${CMAKE_CURRENT_SOURCE_DIR}/dib_bench.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/dib_pictures.cpp)
target_link_libraries(bench_dib PRIVATE glimmo_dib benchmark::benchmark ${DIB_IMAGEQUANT})
glimmo_warnings(bench_dib)
