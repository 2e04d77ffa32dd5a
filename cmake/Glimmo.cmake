# Helpers shared by every folder's CMakeLists.txt.

# glimmo_warnings(<target>): the project's warning set. The imaging core libraries
# (glimmo_toolkit, glimmo_dib, glimmo_png) turn them into errors in their own CMakeLists.txt.
function(glimmo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# glimmo_library(<name> SOURCES ... DEPENDS ...): one static library per folder of src/.
function(glimmo_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  glimmo_warnings(${name})
endfunction()

# glimmo_test(<name> SOURCES ... DEPENDS ... [LABELS ...]): one GoogleTest program.
function(glimmo_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    GLIMMO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  glimmo_warnings(${name})
  # Tests that show windows share one X display (focus, stacking, pointer) and depend on
  # the window manager answering in time: they run alone, the pure tests in parallel.
  # Every test carries one label, its first or its folder's name: the discovered tests'
  # property lists cannot carry a list value.
  if(ARG_LABELS)
    list(GET ARG_LABELS 0 label)
  else()
    get_filename_component(label ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  set(lock PROCESSORS 1)
  foreach(dep ${ARG_DEPENDS})
    if(dep MATCHES "^(Qt6::(Widgets|Test)|glimmo_(platform|settings|controls|capture|document|app))$")
      set(lock RUN_SERIAL TRUE)
    endif()
  endforeach()
  if("gui" IN_LIST ARG_LABELS)
    set(lock RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label} ${lock})
endfunction()

# glimmo_qt_test(<name> APPLICATION core|gui|app SOURCES ... DEPENDS ... [LABELS ...]): a
# GoogleTest program whose main() (tests/support/QtTestMain.cpp) makes a Qt application
# object of the kind asked for and a configuration folder of its own; the shared test
# helpers of tests/support/ are on its include path as "support/...".
function(glimmo_qt_test name)
  cmake_parse_arguments(ARG "" "APPLICATION" "SOURCES;DEPENDS;LABELS" ${ARGN})
  glimmo_test(${name}
    SOURCES ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp
    DEPENDS ${ARG_DEPENDS} glimmo_test_support Qt6::Test
    LABELS ${ARG_LABELS})
  if(ARG_APPLICATION STREQUAL "app")
    target_compile_definitions(${name} PRIVATE GLIMMO_APP_TEST)
    target_link_libraries(${name} PRIVATE glimmo_platform_gui)
  elseif(ARG_APPLICATION STREQUAL "gui")
    target_compile_definitions(${name} PRIVATE GLIMMO_GUI_TEST)
    target_link_libraries(${name} PRIVATE glimmo_platform_gui)
  elseif(NOT ARG_APPLICATION STREQUAL "core")
    message(FATAL_ERROR "glimmo_qt_test(${name}): APPLICATION core, gui or app")
  endif()
endfunction()

# Runs the named tests of a test program once more on a desktop scaled to 150 %: by Qt's
# scale factor, and by a desktop that asks for 144 dpi (Xft.dpi), where Qt scales by itself.
function(glimmo_scaled_tests program filter)
  add_test(NAME ${program}_scaled COMMAND ${program} --gtest_filter=${filter})
  set_tests_properties(${program}_scaled PROPERTIES
    ENVIRONMENT QT_SCALE_FACTOR=1.5 LABELS gui RUN_SERIAL TRUE)
  add_test(NAME ${program}_xft_dpi
    COMMAND ${PROJECT_SOURCE_DIR}/tests/with-xft-dpi.sh 144 $<TARGET_FILE:${program}>
      --gtest_filter=${filter})
  set_tests_properties(${program}_xft_dpi PROPERTIES LABELS gui RUN_SERIAL TRUE)
endfunction()

# glimmo_wayland_protocols(<name> <xml>...): a static library of the client code that
# wayland-scanner generates from the protocol descriptions, at build time.
function(glimmo_wayland_protocols name)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET GLOBAL wayland-client)
  find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
  set(sources)
  foreach(xml ${ARGN})
    get_filename_component(base ${xml} NAME_WE)
    set(header ${CMAKE_CURRENT_BINARY_DIR}/${base}-client-protocol.h)
    set(code ${CMAKE_CURRENT_BINARY_DIR}/${base}-protocol.c)
    add_custom_command(OUTPUT ${header} ${code}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
      DEPENDS ${xml} VERBATIM)
    list(APPEND sources ${header} ${code})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PUBLIC PkgConfig::WAYLAND)
endfunction()
