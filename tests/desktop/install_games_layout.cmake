# Builds the game for Debian's games layout (bin = games, data = share/games), installs it
# stripped into a throwaway prefix, and runs the installed programs from a folder that holds a
# decoy images/ sounds/ fonts/ set: they must find the installed data, and again after the whole
# prefix has been moved elsewhere. Then the same with the font a link to the system's, as the
# .deb installs it.
#   cmake -DSOURCE=... -DWORK=... -DBUILD_TYPE=... -DLAUNCHER=... -DVERSION=... -DAPP_ID=...
#         -DBUILD_ROOT=... -P install_games_layout.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_in haystack needle what)
  string(FIND "${haystack}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: no '${needle}' in:\n${haystack}")
  endif()
endfunction()

set(build ${WORK}/build)
set(prefix ${WORK}/prefix)
set(moved ${WORK}/moved)
set(elsewhere ${WORK}/elsewhere)
file(REMOVE_RECURSE ${prefix} ${moved} ${elsewhere})

# Same build type and compiler launcher as the outer build; ccache may then reuse its objects
# although this tree sits in another folder.
set(ENV{CCACHE_NOHASHDIR} 1)
set(launcher "")
if(LAUNCHER)
  set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} ${launcher}
    -DBUZZ_TESTS=OFF -DBUZZ_BENCH=OFF -DBUZZ_INSTALL_DRIVER=ON -DBUZZ_FONT_LINK=
    -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games)
run(${CMAKE_COMMAND} --build ${build} -j2)
run(${CMAKE_COMMAND} --install ${build} --prefix ${prefix} --strip)

# Everything a desktop and a packager expect, where they expect it.
set(expected
    games/buzzabout games/buzzabout-script
    share/games/buzzabout/images/main_menu.jpg share/games/buzzabout/sounds/win.ogg
    share/games/buzzabout/fonts/wellwaitfree.ttf
    share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/scalable/apps/buzzabout.svg share/man/man6/buzzabout.6.gz
    share/doc/buzzabout/README.md share/doc/buzzabout/LICENSE share/doc/buzzabout/OFL.txt)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/buzzabout.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(EXISTS ${prefix}/bin OR EXISTS ${prefix}/share/buzzabout)
  message(FATAL_ERROR "the games layout was not followed: bin/ or share/buzzabout/ installed")
endif()

# No path of the machine that built it inside the installed programs.
foreach(program buzzabout buzzabout-script)
  foreach(path ${SOURCE} ${BUILD_ROOT} ${build})
    file(STRINGS ${prefix}/games/${program} hits REGEX "${path}")
    if(hits)
      message(FATAL_ERROR "${program} holds the build path ${path}: ${hits}")
    endif()
  endforeach()
endforeach()

# A folder that looks like data but is not: the programs must look past it.
file(MAKE_DIRECTORY ${elsewhere}/images ${elsewhere}/sounds ${elsewhere}/fonts)
file(WRITE ${elsewhere}/script.txt "frames 3\nstate\n")

# Runs the installed programs of the prefix at `root` from the decoy folder.
function(run_installed root)
  # No BUZZABOUT_DATA from whoever runs the tests.
  set(env ${CMAKE_COMMAND} -E env --unset=BUZZABOUT_DATA SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy)

  execute_process(COMMAND ${env} ${root}/games/buzzabout --version WORKING_DIRECTORY ${elsewhere}
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "buzzabout ${VERSION}\n")
    message(FATAL_ERROR "--version from ${root}: ${status} '${out}'")
  endif()

  execute_process(COMMAND ${env} ${root}/games/buzzabout --help WORKING_DIRECTORY ${elsewhere}
                  OUTPUT_VARIABLE out RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "--help from ${root}: ${status}")
  endif()
  expect_in("${out}" "  ${root}/share/games/buzzabout  (installed)  <- in use\n" "--help")

  execute_process(COMMAND ${env} ${root}/games/buzzabout-script script.txt
                  WORKING_DIRECTORY ${elsewhere} OUTPUT_VARIABLE out ERROR_VARIABLE err
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed driver failed in ${root}: ${status}\n${err}")
  endif()
  expect_in("${out}" "\"frame\":3" "the installed driver's state")
  expect_in("${out}" "\"game_state\":\"Menu\"" "the installed driver's state")
endfunction()

run_installed(${prefix})
file(RENAME ${prefix} ${moved})
run_installed(${moved})

# Without its data the installed game says where it looked, on one line, and exits 1.
file(RENAME ${moved}/share/games/buzzabout ${moved}/share/games/buzzabout-gone)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=BUZZABOUT_DATA SDL_VIDEODRIVER=dummy
                        SDL_AUDIODRIVER=dummy ${moved}/games/buzzabout
                WORKING_DIRECTORY ${elsewhere} ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status EQUAL 1 OR NOT err STREQUAL
   "buzzabout: cannot find the game's data; looked in ${moved}/share/games/buzzabout (installed: missing)\n")
  message(FATAL_ERROR "missing data: ${status} '${err}'")
endif()

file(REMOVE_RECURSE ${moved})

# The same build for Debian's package, whose data links its font to fonts-comfortaa's
# (BUZZ_FONT_LINK): a link and no copy, no licence of its own for the font, and a MANIFEST that
# holds the font to being there only, so that the font package's updates do not stop the game.
set(system_font /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)  # BUZZ_FONT_SOURCE
set(linked ${WORK}/linked)
file(REMOVE_RECURSE ${linked})
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${build} -DBUZZ_FONT_LINK=${system_font}
    -DCMAKE_INSTALL_PREFIX=${linked})
run(${CMAKE_COMMAND} --build ${build} -j2)
run(${CMAKE_COMMAND} --install ${build} --strip)
set(font ${linked}/share/games/buzzabout/fonts/wellwaitfree.ttf)
if(NOT IS_SYMLINK ${font})
  message(FATAL_ERROR "the font is not a link: ${font}")
endif()
file(REAL_PATH ${font} font_target)
file(REAL_PATH ${system_font} system_target)
if(NOT font_target STREQUAL system_target)
  message(FATAL_ERROR "the font links to ${font_target}, not ${system_font}")
endif()
foreach(file share/games/buzzabout/fonts/OFL.txt share/doc/buzzabout/OFL.txt)
  if(EXISTS ${linked}/${file})
    message(FATAL_ERROR "installed with the system's font, yet: ${file}")
  endif()
endforeach()
file(READ ${linked}/share/games/buzzabout/MANIFEST manifest)
expect_in("${manifest}" "\nsystem  fonts/wellwaitfree.ttf\n" "the installed MANIFEST")
file(READ ${linked}/share/doc/buzzabout/copyright copyright)
string(FIND "${copyright}" "Files: fonts/" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the copyright file still has the font's paragraph:\n${copyright}")
endif()
run_installed(${linked})
# fonts-comfortaa updated: other bytes behind the link. The data check lets them through.
file(REMOVE ${font})
file(COPY_FILE ${system_font} ${WORK}/Comfortaa-Bold-newer.ttf)
file(APPEND ${WORK}/Comfortaa-Bold-newer.ttf "a newer version")
file(CREATE_LINK ${WORK}/Comfortaa-Bold-newer.ttf ${font} SYMBOLIC)
run_installed(${linked})

file(REMOVE_RECURSE ${linked} ${elsewhere} ${WORK}/Comfortaa-Bold-newer.ttf)
message(STATUS "installed with the games layout; found its data from another folder, also moved; "
               "and with the font a link to the system's")
