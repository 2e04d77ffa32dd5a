# A plain configure, as a packager or a newcomer runs it, must build the program without
# the benchmarks' or the fuzz targets' packages: both stay off unless asked for. Run with
# -DSOURCE=<source folder> -DWORK=<scratch folder>; the Qt parts are left out for speed.
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}" -DGLIMMO_BUILD_GUI=OFF
          -DGLIMMO_BUILD_TESTS=OFF
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "plain configure failed: ${errors}")
endif()
file(STRINGS "${WORK}/CMakeCache.txt" switches REGEX "^GLIMMO_BUILD_(BENCH|FUZZ):BOOL=")
foreach(switch IN LISTS switches)
  if(NOT switch MATCHES "=OFF$")
    message(FATAL_ERROR "on without being asked for: ${switch}")
  endif()
endforeach()
list(LENGTH switches found)
if(NOT found EQUAL 2)
  message(FATAL_ERROR "benchmark and fuzz switches not found in the cache: ${switches}")
endif()
file(REMOVE_RECURSE "${WORK}")
