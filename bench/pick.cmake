# bench_pick: the control pick's hint update on a pointer move, over a control nested deep
# in a GTK 3 window (asked over an accessibility bus of its own) beside a window of the
# X-only walk, and the first move of an overlay, which finds the program's window. Needs
# an X display, at-spi2-core and python3-gi.
if(GLIMMO_BUILD_GUI)
  # capture.cmake, read before this file, makes the test window client.
  add_executable(bench_pick ${CMAKE_CURRENT_SOURCE_DIR}/pick_bench.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/XSupport.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/DrawnControls.cpp)
  target_link_libraries(bench_pick PRIVATE glimmo_app benchmark::benchmark Qt6::Widgets Qt6::DBus)
  target_include_directories(bench_pick PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(bench_pick PRIVATE
    CAPTURE_TEST_WINDOWS="$<TARGET_FILE:capture_test_windows>"
    GTK_BUTTONS="${PROJECT_SOURCE_DIR}/tests/support/gtk_buttons.py"
    QT_BUTTONS="")  # no Qt window in this benchmark
  add_dependencies(bench_pick capture_test_windows)
  glimmo_warnings(bench_pick)
endif()
