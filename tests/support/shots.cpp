/*
 * Saves an image as a PNG and returns its path, or an empty string when nothing was kept.
 */
#include "support/shots.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace harness {

std::string KeepShot(const std::string& name, const Image& img) {
  const char* folder = std::getenv("ZORPLEX_TEST_SHOTS");
  if (folder == nullptr || *folder == '\0') return "";
  const std::string path = std::string(folder) + "/" + name;
  return SavePng(path, img) ? path : "";
}

std::string KeepFailureShot(const std::string& name, const Image& img) {
  std::string path = KeepShot(name, img);
  // KeepShot gives "" both when no folder is named and when saving there fails, so either case
  // goes on to a new folder, which is not removed here.
  if (!path.empty()) return path;
  std::string tmpl = (std::filesystem::temp_directory_path() / "zorplex-shots-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) return "";
  path = std::string(buf.data()) + "/" + name;
  return SavePng(path, img) ? path : "";
}

}  // namespace harness
