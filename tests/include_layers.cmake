# The rooms of the code include only downward: the shared constants include
# nothing of ours, the engine only them; the system (its seams, SDL's owners,
# the preloader) only them; the data check, sound and drawing only the system,
# and never each other; kit and the track only drawing, sound and the system;
# the game and the menu only the rooms below them and never each other; only
# the shell at the top of src/main sees them all (it alone runs the data check).
#
#   cmake -DSRC=<src folder> -P include_layers.cmake
if(NOT DEFINED SRC)
  message(FATAL_ERROR "include_layers.cmake: SRC is not set")
endif()

# What each room may include besides itself.
set(allowed_tonerain "shared")
set(allowed_shared "")
set(allowed_system "shared")
set(allowed_data_check "system;shared")
set(allowed_sound "system;shared")
set(allowed_draw "system;shared")
set(allowed_kit "draw;sound;system;shared")
set(allowed_track "draw;sound;system;shared;tonerain")
set(allowed_game "kit;track;draw;sound;system;shared;tonerain")
set(allowed_menu "kit;track;draw;sound;system;shared;tonerain")

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.hpp ${SRC}/*.cpp)
foreach(file IN LISTS sources)
  string(REGEX MATCH "^(tonerain|shared|main/[a-z_]+)/" top "${file}")
  if(NOT top)
    continue()
  endif()
  string(REGEX REPLACE "^main/|/$" "" room "${top}")
  if(NOT DEFINED allowed_${room})
    continue()  # the shell itself, at the top of src/main
  endif()
  file(STRINGS ${SRC}/${file} includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "/")
      if(room STREQUAL "tonerain" OR room STREQUAL "shared")
        continue()  # a neighbour in the same folder
      endif()
      list(APPEND faults "${file}: \"${header}\" is the shell's")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" target "${header}")
    if(target STREQUAL room)
      continue()
    endif()
    list(FIND allowed_${room} ${target} found)
    if(found EQUAL -1)
      list(APPEND faults "${file}: includes \"${header}\"")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "includes that run upward or sideways:\n  ${text}")
endif()
