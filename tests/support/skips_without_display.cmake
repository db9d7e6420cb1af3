# Runs a test program with DISPLAY unset (cmake -DPROGRAM=... -DFILTER=...
# -P this file) and checks that it ends well and that every test it ran was
# skipped, each with the reason that names the missing display.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${PROGRAM} --gtest_filter=${FILTER}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} without a display ended with ${result}:\n${output}")
endif()
string(REGEX MATCHALL "\\[ RUN      \\]" ran "${output}")
string(REGEX MATCHALL "\nno display: DISPLAY is not set \\(run under xvfb-run\\)\n\\[  SKIPPED \\]"
       skipped "${output}")
list(LENGTH ran ran_count)
list(LENGTH skipped skipped_count)
if(ran_count EQUAL 0 OR NOT ran_count EQUAL skipped_count)
  message(FATAL_ERROR "${ran_count} tests ran, ${skipped_count} skipped naming the display:\n${output}")
endif()
message(STATUS "${ran_count} tests skipped, each naming the missing display")
