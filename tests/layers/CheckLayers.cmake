# Fails when a source file includes what its layer may not see (the README's layout section):
#   game folders see only the engine layer (platform/, outside its backends) and other game folders,
#   never the executable's game/;
#   the engine layer outside platform/backends sees neither the backends, their libraries, nor the
#   game, and its parts only the parts below them: physics, render and audio see core, not each other.
# Run as: cmake -DROOT=<tree> -P CheckLayers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()

set(backend_headers [[(<|")(SDL|X11/|epoxy/|GL/|AL/|bullet/|btBullet|BulletCollision|BulletDynamics|LinearMath|imgui|stb_)]])
set(game_folders progress vehicle cameras level frontend rewards ads scenes)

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

foreach(folder IN LISTS game_folders)
  check_folder(${folder} "${backend_headers}|\"platform/backends/|\"game/" "game scripts see only the engine layer")
endforeach()
check_folder(platform "${backend_headers}|\"platform/backends/|\"(progress|vehicle|cameras|level|frontend|rewards|ads|scenes|game)/"
             "the engine layer sees no backend and no game code")

check_folder(platform/physics "\"platform/(render|audio|ui|services)/" "physics sees only the core")
check_folder(platform/render "\"platform/(physics|audio|ui|services)/" "rendering sees only the core")
check_folder(platform/audio "\"platform/(physics|render|ui|services)/" "audio sees only the core")
check_folder(platform/core "\"platform/(physics|render|audio|ui|services)/" "the core sees only input and app")

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes across layers:\n  ${text}")
endif()
message(STATUS "Layers hold")
