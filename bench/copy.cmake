# bench_copy: the clipboard copy at 1, 4, 8 and 24 bits of a 1920x1080 and a 3840x2160
# capture: the command against the conversion alone, writing image/png and image/bmp
# on request, and pasting through the X server beside QClipboard::setImage. Needs an X
# display and xclip.
if(GLIMMO_BUILD_GUI)
  add_executable(bench_copy ${CMAKE_CURRENT_SOURCE_DIR}/copy_bench.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/dib_pictures.cpp)
  target_link_libraries(bench_copy PRIVATE glimmo_document benchmark::benchmark Qt6::Widgets)
  glimmo_warnings(bench_copy)
endif()
