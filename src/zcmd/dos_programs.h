#pragma once
// Which host files are DOS programs, for the lookup of commands and for running them.

#include <string>

namespace zcmd {

// True when the host file is a DOS program: it starts with the MZ signature, or its name ends
// in ".com" and it is neither an ELF file nor a script (#!).
bool IsDosProgram(const std::string& hostPath);
// A DOS program that lookup finds without its execute bit: one named .COM or .EXE, as DOS
// runs any file so named (files copied from DOS disks and archives seldom have the bit).
bool IsDosProgramFile(const std::string& hostPath);

}  // namespace zcmd
