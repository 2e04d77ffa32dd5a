# bench_frame: the whole-screen command of the real frame up to the picture shown, and the
# resident memory with six captures open and after closing them. Needs an X display with a
# window manager; bench/frame_bench.sh runs it on Xvfb at 1920x1080 and 3840x2160.
if(GLIMMO_BUILD_GUI)
  add_executable(bench_frame ${CMAKE_CURRENT_SOURCE_DIR}/frame_bench.cpp)
  target_link_libraries(bench_frame PRIVATE glimmo_app benchmark::benchmark Qt6::Widgets Qt6::Test)
  glimmo_warnings(bench_frame)
endif()
