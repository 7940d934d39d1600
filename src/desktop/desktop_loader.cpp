#include "desktop/desktop_loader.h"

#include "platform/program_modules.h"

namespace {

struct Loaded {
  const DesktopModule* module = nullptr;
  std::string reason;
};

Loaded Load() {
  Loaded l;
  void* lib = LoadProgramModule(kDesktopModuleFile, l.reason);
  if (lib == nullptr) return l;
  using Entry = const DesktopModule* (*)();
  const auto entry = reinterpret_cast<Entry>(ProgramModuleSymbol(lib, kDesktopModuleEntry));
  const DesktopModule* m = entry != nullptr ? entry() : nullptr;
  if (m == nullptr || m->size != sizeof(DesktopModule) || m->version != kDesktopModuleVersion) {
    l.reason = std::string("The program's library ") + kDesktopModuleFile +
               " belongs to another build of the program.";
    return l;
  }
  l.module = m;
  return l;
}

}  // namespace

const DesktopModule* DesktopOperations(std::string& reason) {
  static const Loaded loaded = Load();
  reason = loaded.reason;
  return loaded.module;
}
