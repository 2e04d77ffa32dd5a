# bench_capture: full-screen GrabWindow at 1920x1080 (the display it runs on) and 3840x2160
# (an Xvfb of its own), on a warm connection and on a new one, and the magnifier's redraw.
# Needs an X display.
if(GLIMMO_BUILD_GUI)
  add_executable(bench_capture ${CMAKE_CURRENT_SOURCE_DIR}/capture_bench.cpp)
  target_link_libraries(bench_capture PRIVATE glimmo_app benchmark::benchmark Qt6::Widgets)
  target_include_directories(bench_capture PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  glimmo_warnings(bench_capture)
endif()
