// The libraries a program file needs, read from its dynamic section: any bytes give an answer
// without a fault, a bounded list of bounded names, and the same answer from the file on disk
// as from the bytes in memory.

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/elf_libraries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::EnterScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> inMemory, onDisk;
  const bool fromBytes = NeededLibrariesIn(data, size, inMemory);
  fuzz::WriteScratchFile("program", data, size);
  const bool fromFile = NeededLibraries("program", onDisk);
  FUZZ_CHECK(fromBytes == fromFile);
  FUZZ_CHECK(inMemory == onDisk);
  FUZZ_CHECK(fromBytes || inMemory.empty());
  FUZZ_CHECK(inMemory.size() <= 4096);
  for (const std::string& name : inMemory) FUZZ_CHECK(name.size() <= 255);
  return 0;
}
