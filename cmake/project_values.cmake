# The values that CMake and the shell scripts both need, kept in one place. CMake includes this
# file; a script asks for one value with
#   cmake -DNAME=BUZZ_VERSION -P cmake/project_values.cmake
# (scripts/configure.sh wraps that as `buzz_value NAME`).

set(BUZZ_VERSION 0.1)
# The release date, kept with the version so that the files stay the same from build to build.
set(BUZZ_RELEASE_DATE "2026-12-16")
set(BUZZ_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 00:00:00 +0000")
# The scenario driver's recorded runs (tests/script/recorded/NAME.script), each with its seed.
set(BUZZ_RECORDED_RUNS menu_tour:1 lost_games:3 won_game:5)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED NAME OR NOT DEFINED ${NAME})
    message(FATAL_ERROR "project_values.cmake: no value named '${NAME}'")
  endif()
  string(REPLACE ";" " " value "${${NAME}}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${value}")
endif()
