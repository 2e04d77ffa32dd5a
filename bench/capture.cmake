# bench_capture: full-screen GrabWindow at 1920x1080 (the display it runs on) and 3840x2160
# (an Xvfb of its own), on a warm connection and on a new one, the magnifier's redraw, and
# the pick's window list beside thousands of child windows (shown by the tests' window
# client, built here when the tests are off). Needs an X display.
if(GLIMMO_BUILD_GUI)
  if(NOT TARGET capture_test_windows)
    add_executable(capture_test_windows ${PROJECT_SOURCE_DIR}/tests/support/TestWindows.cpp)
    target_link_libraries(capture_test_windows PRIVATE PkgConfig::XCB)
    target_include_directories(capture_test_windows PRIVATE ${PROJECT_SOURCE_DIR}/src)
    glimmo_warnings(capture_test_windows)
  endif()
  add_executable(bench_capture ${CMAKE_CURRENT_SOURCE_DIR}/capture_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/XSupport.cpp)
  target_link_libraries(bench_capture PRIVATE glimmo_app benchmark::benchmark Qt6::Widgets)
  target_include_directories(bench_capture PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(bench_capture PRIVATE
    CAPTURE_TEST_WINDOWS="$<TARGET_FILE:capture_test_windows>")
  add_dependencies(bench_capture capture_test_windows)
  glimmo_warnings(bench_capture)
endif()
