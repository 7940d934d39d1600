# Writes the desktop entry while installing, naming the installed launcher. Run by
# `cmake --install`, which has set ZORPLEX_DESKTOP_TEMPLATE, ZORPLEX_BINDIR and
# ZORPLEX_DATADIR just before.

set(launcher "${CMAKE_INSTALL_PREFIX}/${ZORPLEX_BINDIR}/zorplex")
# The Exec key takes the program as a quoted word: inside the quotes ", `, $ and \ are
# escaped with \, then the value escapes \ once more, and % is doubled for the field codes.
set(word "${launcher}")
string(REPLACE "\\" "\\\\" word "${word}")
string(REPLACE "\"" "\\\"" word "${word}")
string(REPLACE "`" "\\`" word "${word}")
string(REPLACE "$" "\\$" word "${word}")
string(REPLACE "\\" "\\\\" word "${word}")
string(REPLACE "%" "%%" word "${word}")
set(ZORPLEX_EXEC "\"${word}\"")

set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ZORPLEX_DATADIR}/applications/zorplex.desktop")
file(READ "${ZORPLEX_DESKTOP_TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
set(old "")
if(EXISTS "${entry}")
  file(READ "${entry}" old)
endif()
if(old STREQUAL text)
  message(STATUS "Up-to-date: ${entry}")
else()
  message(STATUS "Installing: ${entry}")
  file(WRITE "${entry}" "${text}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
