# bench_png: the PNG writer and reader beside libpng (same zlib level, default filters and
# filter None) and libspng (decoding) on the screenshot-like pictures of dib_pictures.
find_package(PNG REQUIRED)
find_library(PNG_BENCH_SPNG spng REQUIRED)
add_executable(bench_png ${CMAKE_CURRENT_SOURCE_DIR}/png_bench.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/png_reference.cpp
                         ${CMAKE_CURRENT_SOURCE_DIR}/dib_pictures.cpp)
target_link_libraries(bench_png PRIVATE glimmo_png benchmark::benchmark PNG::PNG ${PNG_BENCH_SPNG})
glimmo_warnings(bench_png)
