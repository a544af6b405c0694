# The layering of src/, checked at every build (and by its own tests over small
# fixture trees). Each folder of src/ is a layer; LAYERS names them bottom up, the
# ground first. A source may include its own layer's headers and those of the
# layers below it, never one above: the libraries link only downward, and an
# upward include would tie a layer to code that is built after it.
#
# Only the ground (GROUND: the emulated PC, the terminal, the SMBIOS formats) may
# include the host's headers (POSIX, Linux, ncurses), and only in its sources:
# every header an upper layer can include uses the standard library alone. Of the
# ground, only the terminal includes ncurses.
#
#   cmake -DSOURCE_DIR=DIR -DLAYERS=a,b,c -DGROUND=a,b -DTERMINAL=b
#         [-DSTAMP=FILE] -P check_layering.cmake
# (the -D options before -P: cmake ignores those after it).
foreach(list LAYERS GROUND)
  string(REPLACE "," ";" ${list} "${${list}}")
endforeach()
set(host_headers "unistd|fcntl|dirent|poll|termios|signal|langinfo|pwd|grp|dlfcn|pthread|curses|ncurses|ncursesw/[a-z_]+|term|sys/[a-z_]+|linux/[a-z_]+")
set(curses_headers "curses|ncurses|ncursesw/[a-z_]+|term")

if(NOT SOURCE_DIR OR NOT LAYERS OR NOT GROUND OR NOT TERMINAL)
  message(FATAL_ERROR "check_layering.cmake needs SOURCE_DIR, LAYERS, GROUND and TERMINAL")
endif()
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR}/src to check")
endif()
list(SORT sources)
set(faults "")
foreach(source ${sources})
  file(RELATIVE_PATH name ${SOURCE_DIR}/src ${source})
  string(REGEX MATCH "^[^/]+" layer "${name}")
  list(FIND LAYERS "${layer}" level)
  if(level LESS 0 OR NOT name MATCHES "/")
    list(APPEND faults "${name}: not in a layer (${LAYERS})")
    continue()
  endif()
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(line MATCHES "#[ \t]*include[ \t]*\"(([^/\"]+)/[^\"]+)\"")
      set(included "${CMAKE_MATCH_1}")
      list(FIND LAYERS "${CMAKE_MATCH_2}" included_level)
      if(included_level GREATER level)
        list(APPEND faults "${name} includes ${included}, from the layer ${CMAKE_MATCH_2} above ${layer}")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<((${host_headers})\\.h)>")
      set(header "${CMAKE_MATCH_1}")
      list(FIND GROUND "${layer}" in_ground)
      if(in_ground LESS 0 OR name MATCHES "\\.h$")
        list(APPEND faults "${name} includes the host header <${header}>, which only the sources of ${GROUND} may")
      elseif(header MATCHES "^(${curses_headers})\\.h$" AND NOT layer STREQUAL TERMINAL)
        list(APPEND faults "${name} includes <${header}>, which only ${TERMINAL} may")
      endif()
    endif()
  endforeach()
endforeach()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layering:\n  ${text}")
endif()
if(STAMP)
  file(WRITE ${STAMP} "")
endif()
