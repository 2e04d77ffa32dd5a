# bench_save: the save pipeline's seven file types on screenshot-like captures, beside
# Qt's own image writers and libjpeg-turbo driven directly, with time, file size and (run
# alone with --peak-memory) the memory a 4K save holds beyond the capture.
if(GLIMMO_BUILD_GUI)
  find_package(JPEG REQUIRED)
  add_executable(bench_save ${CMAKE_CURRENT_SOURCE_DIR}/save_bench.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/dib_pictures.cpp)
  target_link_libraries(bench_save PRIVATE glimmo_document benchmark::benchmark JPEG::JPEG
                                           Qt6::Gui)
  glimmo_warnings(bench_save)
endif()
