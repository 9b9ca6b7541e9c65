# Records a won run of level 1 driven by the autopilot (or, with PLAY, what a play file did) as a play file, replays that file headless
# on a copy of the data folder the run started from, and fails unless both end alike: the replay's
# own checks pass (each change of scene on its frame, the scene and saved progress at the end), the
# saved progress and the best times are the same to the bit, and so is the win's log line.
# cmake -DGAME=<trailquads> -DDATA=<folder> -DWINDOW=ON|OFF [-DPLAY=<play file>] -P RecordReplay.cmake
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}/start")
foreach(kv "LevelNumber;1" "LockNumber;1" "onlyone;1")
  execute_process(COMMAND "${GAME}" --data-dir "${DATA}/start" progress set ${kv} OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "progress set ${kv} exited with ${status}")
  endif()
endforeach()
if(WINDOW)
  # Nobody answers the consent form in a window run without a play file: it was answered before.
  file(WRITE "${DATA}/start/consent.json" "{\"choice\":\"granted\",\"regionRequiresChoice\":true}")
  # Long enough for the win and the result screen when frames come slowly (a sanitizer build).
  set(run --width 640 --height 360 --seconds 32)
elseif(PLAY)
  set(run --headless --frame-dt 0.02 --play "${PLAY}")
else()
  set(run --headless --seconds 30 --autopilot)
endif()
set(replay --headless)
if(PLAY)
  set(replay --headless --frame-dt 0.02)
elseif(WINDOW)
  list(APPEND run --autopilot)
endif()
file(COPY "${DATA}/start/" DESTINATION "${DATA}/recorded")
file(COPY "${DATA}/start/" DESTINATION "${DATA}/replayed")

execute_process(COMMAND "${GAME}" ${run} --seed 3 --scene demo --record "${DATA}/run.play"
                        --data-dir "${DATA}/recorded" --log "${DATA}/recorded.log" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the recorded run exited with ${status}")
endif()
file(READ "${DATA}/run.play" recording)
if(NOT recording MATCHES "\nexpect-scene Ending\n")
  message(FATAL_ERROR "the recording does not reach the result screen:\n${recording}")
endif()
if(WINDOW AND NOT recording MATCHES "\nframe-times ")
  message(FATAL_ERROR "a window's frames come at the display's pace, yet the recording has no frame-times")
endif()

execute_process(COMMAND "${GAME}" ${replay} --seed 3 --scene demo --play "${DATA}/run.play"
                        --data-dir "${DATA}/replayed" --log "${DATA}/replayed.log"
                RESULT_VARIABLE status ERROR_VARIABLE why)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay exited with ${status}: ${why}")
endif()

foreach(file progress.json records.json)
  file(READ "${DATA}/recorded/${file}" a)
  file(READ "${DATA}/replayed/${file}" b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${file} differs after the replay:\n${a}\n---\n${b}")
  endif()
endforeach()
file(STRINGS "${DATA}/recorded.log" wonA REGEX "New best time")
file(STRINGS "${DATA}/replayed.log" wonB REGEX "New best time")
if(NOT wonA OR NOT wonA STREQUAL wonB)
  message(FATAL_ERROR "the win's time differs: '${wonA}' recorded, '${wonB}' replayed")
endif()
if(NOT WINDOW AND NOT PLAY)
  # Headless, the whole log is the same: nothing happened differently.
  file(READ "${DATA}/recorded.log" a)
  file(READ "${DATA}/replayed.log" b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "the replay's log differs:\n${a}\n---\n${b}")
  endif()
endif()
message(STATUS "replayed alike: ${wonA}")
