#include "platform/elf_libraries.h"

#include <fcntl.h>
#include <gelf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// No program needs more; a file that claims more is not read further.
constexpr size_t kMostEntries = 4096;
constexpr size_t kLongestName = 255;

bool Usable() {
  static const bool ready = elf_version(EV_CURRENT) != EV_NONE;
  return ready;
}

bool ReadNeeded(Elf* elf, std::vector<std::string>& libraries) {
  libraries.clear();
  if (elf == nullptr || elf_kind(elf) != ELF_K_ELF) return false;
  GElf_Ehdr header;
  if (gelf_getehdr(elf, &header) == nullptr) return false;
  if (header.e_type != ET_EXEC && header.e_type != ET_DYN) return false;
  bool dynamic = false;
  size_t seen = 0;
  for (Elf_Scn* section = elf_nextscn(elf, nullptr); section != nullptr;
       section = elf_nextscn(elf, section)) {
    GElf_Shdr sh;
    if (gelf_getshdr(section, &sh) == nullptr || sh.sh_type != SHT_DYNAMIC) continue;
    dynamic = true;
    Elf_Data* data = elf_getdata(section, nullptr);
    if (data == nullptr || sh.sh_entsize == 0) continue;
    const size_t count = sh.sh_size / sh.sh_entsize;
    for (size_t i = 0; i < count && seen < kMostEntries; ++i, ++seen) {
      GElf_Dyn entry;
      if (gelf_getdyn(data, static_cast<int>(i), &entry) == nullptr || entry.d_tag == DT_NULL)
        break;
      if (entry.d_tag != DT_NEEDED) continue;
      const char* name = elf_strptr(elf, sh.sh_link, entry.d_un.d_val);
      if (name != nullptr) libraries.emplace_back(name, strnlen(name, kLongestName));
    }
  }
  return dynamic;
}

}  // namespace

bool NeededLibraries(const std::string& hostPath, std::vector<std::string>& libraries) {
  libraries.clear();
  if (!Usable()) return false;
  // Never waits on a FIFO or takes a terminal: only a plain file is read.
  const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool found = false;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // Read with ordinary reads, not mapped: a file cut short meanwhile is an error, never a
    // fault of the shell.
    Elf* elf = elf_begin(fd, ELF_C_READ, nullptr);
    found = ReadNeeded(elf, libraries);
    if (elf != nullptr) elf_end(elf);
  }
  close(fd);
  return found;
}

bool NeededLibrariesIn(const void* bytes, size_t size, std::vector<std::string>& libraries) {
  libraries.clear();
  if (!Usable() || size == 0) return false;
  // libelf reads the image in place; it is given its own copy.
  std::vector<char> image(static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
  Elf* elf = elf_memory(image.data(), image.size());
  const bool found = ReadNeeded(elf, libraries);
  if (elf != nullptr) elf_end(elf);
  return found;
}
