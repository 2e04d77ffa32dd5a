# bench_deflate: zlib against libdeflate at equal levels on the rows of a picture's PNG
# save, and what compressing in bands costs against one stream.
add_executable(bench_deflate ${CMAKE_CURRENT_SOURCE_DIR}/deflate_bench.cpp)
target_link_libraries(bench_deflate PRIVATE glimmo_png)
glimmo_warnings(bench_deflate)
