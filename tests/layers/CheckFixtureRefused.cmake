# Runs the layer check over the bad fixture, where every file breaks one rule, and fails unless
# the check refuses the fixture and names every one of its files.
# Run as: cmake -DFIXTURE=<folder> -DCHECK=<CheckLayers.cmake> -P CheckFixtureRefused.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "The layer check let the bad fixture pass:\n${out}${err}")
endif()
file(GLOB_RECURSE files RELATIVE "${FIXTURE}" "${FIXTURE}/*.h")
set(missed "")
foreach(f IN LISTS files)
  string(FIND "${err}" "${f}: " at)
  if(at EQUAL -1)
    list(APPEND missed "${f}")
  endif()
endforeach()
if(missed)
  list(JOIN missed "\n  " text)
  message(FATAL_ERROR "The layer check did not refuse:\n  ${text}\nIts output:\n${err}")
endif()
list(LENGTH files n)
message(STATUS "The layer check refused each of the ${n} fixture files")
