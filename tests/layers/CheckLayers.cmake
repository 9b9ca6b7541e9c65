# Fails when a source file includes what its layer may not see:
#   game folders see only the engine layer (platform/, outside its backends) and other game folders;
#   the engine layer outside platform/backends sees neither the backends, their libraries, nor the game.
# Run as: cmake -DROOT=<tree> -P CheckLayers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: ROOT is not set")
endif()

set(backend_headers [[(<|")(SDL|epoxy/|GL/|AL/|bullet/|btBullet|BulletCollision|BulletDynamics|LinearMath|imgui|stb_)]])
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
  check_folder(${folder} "${backend_headers}|\"platform/backends/" "game scripts see only the engine layer")
endforeach()
check_folder(platform "${backend_headers}|\"platform/backends/|\"(progress|vehicle|cameras|level|frontend|rewards|ads|scenes|game)/"
             "the engine layer sees no backend and no game code")

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes across layers:\n  ${text}")
endif()
message(STATUS "Layers hold")
