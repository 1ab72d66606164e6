# Runs one recorded driver script and compares its output, byte for byte, with
# the run recorded when the script was added: every JSON line (states and
# sounds) and the SHA-256 of every screenshot it takes. A change that is meant
# to change what the game does or draws re-records with -DUPDATE=ON.
#
#   cmake -DDRIVER=... -DDATA=... -DRUN=dir/name -DSEED=N -DWORK=dir [-DUPDATE=ON] -P recorded_run.cmake
foreach(var DRIVER DATA RUN SEED WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "recorded_run.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${DRIVER} --data ${DATA} --seed ${SEED} --shots ${WORK} ${RUN}.script
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${WORK}/out.jsonl
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the driver ended with ${status}: ${err}")
endif()

# The screenshots in the order the script names them.
file(STRINGS ${RUN}.script lines REGEX "^shot ")
set(shots "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^shot +" "" name "${line}")
  file(SHA256 ${WORK}/${name} hash)
  string(APPEND shots "${hash}  ${name}\n")
endforeach()
file(WRITE ${WORK}/out.shots "${shots}")

if(UPDATE)
  file(COPY_FILE ${WORK}/out.jsonl ${RUN}.jsonl)
  file(COPY_FILE ${WORK}/out.shots ${RUN}.shots)
  message(STATUS "recorded ${RUN}")
  return()
endif()

foreach(kind jsonl shots)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${RUN}.${kind} ${WORK}/out.${kind}
                  RESULT_VARIABLE differs)
  if(differs)
    execute_process(COMMAND diff ${RUN}.${kind} ${WORK}/out.${kind} OUTPUT_VARIABLE d)
    string(SUBSTRING "${d}" 0 3000 d)
    message(FATAL_ERROR "${RUN}.${kind} differs from this run (${WORK}/out.${kind}):\n${d}")
  endif()
endforeach()
