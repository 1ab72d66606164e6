# The rooms of the code include only downward: the shared constants include
# nothing of ours, the engine only them; platform nothing above it; kit and the
# track only platform; the game and the menu only the rooms below them and
# never each other; only the shell at the top of src/main sees them all.
#
#   cmake -DSRC=<src folder> -P include_layers.cmake
if(NOT DEFINED SRC)
  message(FATAL_ERROR "include_layers.cmake: SRC is not set")
endif()

# What each room may include besides itself.
set(allowed_tonerain "shared")
set(allowed_shared "")
set(allowed_platform "shared")
set(allowed_kit "platform;shared")
set(allowed_track "platform;shared;tonerain")
set(allowed_game "kit;track;platform;shared;tonerain")
set(allowed_menu "kit;track;platform;shared;tonerain")

set(faults "")
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.hpp ${SRC}/*.cpp)
foreach(file IN LISTS sources)
  string(REGEX MATCH "^(tonerain|shared|main/[a-z]+)/" top "${file}")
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
