# The layering check over the fixture trees beside this file: the accepted tree
# (includes down the layers and within one, host headers in the ground's sources,
# ncurses in the terminal's) passes; the others fail
# naming every fault they hold.
#
#   cmake -DCHECK=cmake/check_layering.cmake -P check_layering_test.cmake
set(arguments -DLAYERS=smbios,pc,terminal,bios,ui,forms,editors,pool,app -DGROUND=smbios,pc,terminal
    -DTERMINAL=terminal)
set(failures "")
function(check tree expect_pass)
  execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} -DSOURCE_DIR=${CMAKE_CURRENT_LIST_DIR}/${tree} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")
  if(expect_pass AND NOT result EQUAL 0)
    list(APPEND failures "${tree}: refused, but should pass: ${out}")
  elseif(NOT expect_pass AND result EQUAL 0)
    list(APPEND failures "${tree}: passed, but should be refused")
  endif()
  foreach(fault ${ARGN})
    string(FIND "${out}" "${fault}" at)
    if(at LESS 0)
      list(APPEND failures "${tree}: does not name \"${fault}\": ${out}")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

check(accepted TRUE)
check(upward FALSE
      "ui/screen.h includes forms/browser.h, from the layer forms above ui"
      "pc/keyboard.cpp includes terminal/keys.h, from the layer terminal above pc"
      "platform/old.cpp: not in a layer")
check(host FALSE
      "bios/services.cpp includes the host header <unistd.h>"
      "smbios/store.h includes the host header <fcntl.h>"
      "pc/video.cpp includes <ncursesw/curses.h>, which only terminal may")
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
