# The MANIFEST of an installed data folder whose font is the system's (Debian's package: the font
# is a link into fonts-comfortaa): the built MANIFEST with the font listed as a system file,
# present and a file, for that package's updates change its size and bytes; and the font's licence
# left out, since the licence comes with the system's font. The head line is counted and hashed
# again, as the game reads it back.
#   cmake -DIN=data/MANIFEST -DOUT=... -DSYSTEM=fonts/wellwaitfree.ttf -DLEAVE_OUT=fonts/OFL.txt
#         -P system_font_manifest.cmake
file(STRINGS ${IN} lines)
list(POP_FRONT lines head)
set(body "")
set(count 0)
set(found OFF)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[0-9a-f]+  [0-9]+  (.+)$")
    message(FATAL_ERROR "${IN}: not a file line: ${line}")
  endif()
  set(path "${CMAKE_MATCH_1}")
  if(path STREQUAL LEAVE_OUT)
    continue()
  endif()
  if(path STREQUAL SYSTEM)
    set(line "system  ${path}")
    set(found ON)
  endif()
  string(APPEND body "${line}\n")
  math(EXPR count "${count} + 1")
endforeach()
if(NOT found)
  message(FATAL_ERROR "${IN} does not list ${SYSTEM}")
endif()
string(SHA256 hash "${body}")
file(WRITE ${OUT}.new "count ${count}  sha256 ${hash}\n${body}")
file(RENAME ${OUT}.new ${OUT})
