#include "desktop/desktop_loader.h"

#include "platform/bounded_run.h"
#include "platform/elf_libraries.h"
#include "platform/graph.h"
#include "platform/program_modules.h"
#include "platform/startup_messages.h"

namespace {

// The operations the module takes from the program (program_exports.list). The program links
// them from its static libraries only where something refers to them, and some of them only
// the module calls; this table keeps them all in every program that loads it.
using AnyOperation = void (*)();
[[gnu::used]] const AnyOperation kOperationsForTheModule[] = {
    reinterpret_cast<AnyOperation>(&PaletteRgb),
    reinterpret_cast<AnyOperation>(&AnnounceStartup),
    reinterpret_cast<AnyOperation>(&CancelStartup),
    reinterpret_cast<AnyOperation>(&NeededLibraries),
    reinterpret_cast<AnyOperation>(&RunBounded),
};

}  // namespace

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
