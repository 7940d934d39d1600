# Installs ZORPLEX beside zorplex, a link to it: the first-run message tells the user to
# type "ZORPLEX", and a Linux shell tells the two names apart. Run by `cmake --install`,
# which has set ZORPLEX_BINDIR just before.

set(link "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ZORPLEX_BINDIR}/ZORPLEX")
# Where the file system ignores case, ZORPLEX is zorplex itself and is left alone.
if(IS_SYMLINK "${link}" OR NOT EXISTS "${link}")
  set(target "")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" target)
  endif()
  if(target STREQUAL "zorplex")
    message(STATUS "Up-to-date: ${link}")
  else()
    message(STATUS "Installing: ${link}")
    file(REMOVE "${link}")
    file(CREATE_LINK zorplex "${link}" SYMBOLIC)
  endif()
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")
endif()
