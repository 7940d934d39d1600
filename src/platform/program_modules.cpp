/*
 * Loads a shared library by a path built from the running executable's folder; the slash in that
 * path keeps dlopen from searching the library path.
 */
#include "platform/program_modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace {

std::string ProgramFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  // readlink writes no closing zero, so the length comes from n.
  const std::string exe(buf.data(), static_cast<size_t>(n));
  const size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return {};
  // For "/prog" the slash is at 0 and substr would give "", which the caller takes as failure.
  return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace

void* LoadProgramModule(const std::string& fileName, std::string& reason) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    reason = "The program's own folder cannot be found, where " + fileName + " lies.";
    return nullptr;
  }
  const std::string beside = folder + "/" + fileName;
  const std::string installed = folder + "/" + ZORPLEX_MODULE_DIR + "/" + fileName;
  for (const std::string& path : {beside, installed}) {
    // Only a failed access check moves on to the next place; a file that is there but does not
    // load ends the search, keeping dlerror's text as the reason.
    if (access(path.c_str(), F_OK) != 0) continue;
    if (void* module = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL)) return module;
    const char* error = dlerror();
    reason = "The program's library " + path + " does not load: " + (error ? error : "?");
    return nullptr;
  }
  reason = "The program's library " + fileName + " is missing.";
  return nullptr;
}

void* ProgramModuleSymbol(void* module, const char* symbol) { return dlsym(module, symbol); }
