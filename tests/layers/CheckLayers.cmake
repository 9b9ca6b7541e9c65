# Fails when a source file includes what its layer may not see (the README's table of which folder
# may include which):
#   game scripts see only the engine layer (platform/, outside its backends) and other game scripts,
#   never the scenes, the executable's game/ or the tests; scenes see the game scripts but never
#   game/ or the tests;
#   no game-script folder includes, however indirectly, a folder that includes it (each folder is
#   one library, and libraries cannot lean on each other in a circle);
#   the engine layer outside platform/backends sees neither the backends, their libraries, nor the
#   game, and its parts only the parts below them.
# Run as: cmake -DROOT=<tree> -P CheckLayers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()

set(backend_headers [[(<|")(SDL|X11/|epoxy/|GL/|AL/|bullet/|btBullet|BulletCollision|BulletDynamics|LinearMath|imgui|stb_)]])
set(script_folders progress vehicle cameras level frontend rewards ads)
list(JOIN script_folders "|" script_folders_pattern)

set(problems "")
function(check_folder folder forbidden why)
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    if(folder STREQUAL "platform" AND source MATCHES "/platform/backends/")
      continue()
    endif()
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "${forbidden}")
        file(RELATIVE_PATH relative "${ROOT}" "${source}")
        list(APPEND problems "${relative}: ${line}  (${why})")
      endif()
    endforeach()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

foreach(folder IN LISTS script_folders)
  check_folder(${folder} "${backend_headers}|\"platform/backends/|\"(scenes|game|tests)/"
               "game scripts see only the engine layer and other game scripts")
endforeach()
check_folder(scenes "${backend_headers}|\"platform/backends/|\"(game|tests)/"
             "scenes see the engine layer and the game scripts")
check_folder(platform "${backend_headers}|\"platform/backends/|\"(progress|vehicle|cameras|level|frontend|rewards|ads|scenes|game|tests)/"
             "the engine layer sees no backend and no game code")

check_folder(platform/physics "\"platform/(render|audio|ui|services)/" "physics sees only the core")
check_folder(platform/render "\"platform/(physics|audio|ui|services)/" "rendering sees only the core")
check_folder(platform/audio "\"platform/(physics|render|ui|services)/" "audio sees only the core")
check_folder(platform/core "\"platform/(physics|render|audio|ui|services)/" "the core sees only input and app")
check_folder(platform/input "\"platform/(core|physics|render|audio|ui|services|app)/"
             "input sees only the standard library and glm")
check_folder(platform/app "\"platform/(core|physics|render|audio|ui|services|input)/"
             "the app part sees only the standard library and glm")
check_folder(platform/ui "\"platform/(physics|audio|services|app|input)/" "the UI sees only the core and rendering")
check_folder(platform/services "\"platform/(physics|render|audio|input)/"
             "the services see only the core, the app part and the UI")

# Which game-script folders each one includes, and the lines that do it.
foreach(folder IN LISTS script_folders)
  set(uses_${folder} "")
  file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(${script_folders_pattern})/")
    foreach(line IN LISTS includes)
      string(REGEX MATCH "\"(${script_folders_pattern})/" used "${line}")
      set(used "${CMAKE_MATCH_1}")
      if(NOT used STREQUAL folder)
        list(APPEND uses_${folder} ${used})
        file(RELATIVE_PATH relative "${ROOT}" "${source}")
        list(APPEND lines_${folder}_${used} "${relative}: ${line}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES uses_${folder})
endforeach()

# The shortest way from one game-script folder to another through their includes, as
# "a -> b -> c"; empty when there is none.
function(include_way from to out)
  set(queue ${from})
  set(seen ${from})
  set(way_${from} ${from})
  while(queue)
    list(POP_FRONT queue at)
    foreach(next IN LISTS uses_${at})
      list(FIND seen ${next} at_seen)
      if(NOT at_seen EQUAL -1)
        continue()
      endif()
      list(APPEND seen ${next})
      set(way_${next} "${way_${at}} -> ${next}")
      if(next STREQUAL to)
        set(${out} "${way_${next}}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND queue ${next})
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Every include from one folder into another that leads back to the first is part of a circle.
foreach(folder IN LISTS script_folders)
  foreach(used IN LISTS uses_${folder})
    include_way(${used} ${folder} back)
    if(back)
      foreach(line IN LISTS lines_${folder}_${used})
        list(APPEND problems "${line}  (game-script folders include each other in a circle: ${folder} -> ${back})")
      endforeach()
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes across layers:\n  ${text}")
endif()
message(STATUS "Layers hold")
