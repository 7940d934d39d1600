#pragma once
// The shared libraries a program file asks the loader for, read from the file itself (its
// dynamic section) without running anything of it.

#include <cstddef>
#include <string>
#include <vector>

// The names the program's dynamic section lists as needed ("libX11.so.6", ...). False when
// the file is no dynamically linked ELF program: a script, a static program, a DOS program,
// something other than a plain file, one that cannot be read or whose sections do not say.
bool NeededLibraries(const std::string& hostPath, std::vector<std::string>& libraries);
// The same for the bytes of such a file.
bool NeededLibrariesIn(const void* bytes, size_t size, std::vector<std::string>& libraries);
