#include "core/generated_folder.h"

#include <charconv>
#include <cstdio>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "core/button_record.h"
#include "platform/dos.h"
#include "platform/dos_case.h"

namespace {

constexpr const char* kFolderFile = "tmpdir.tmp";
constexpr const char* kScreenFile = "tmp.dat";
const std::string kMagic = "ZORPLEX FOLDERS 2\r\n";
constexpr size_t kHashDigits = 32;
// A folder of the host as DOS names it, with room for every byte of the longest Linux path.
constexpr size_t kFolderMax = 16384;
constexpr size_t kPairsMax = 2;
constexpr size_t kFileMax = 19 + kPairsMax * (kHashDigits + 8 + kFolderMax + 4);

std::string folder;
bool folderRead = false;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// The pairs of the tmpdir.tmp on disk; none when it is missing or unreadable as one.
std::vector<FolderPair> PairsOnDisk() {
  std::vector<FolderPair> pairs;
  if (!FileExists(kFolderFile)) return pairs;
  const std::vector<uint8_t> bytes = ReadFileHead(kFolderFile, kFileMax + 1);
  if (bytes.size() > kFileMax ||
      !DecodeGeneratedFolders(std::string(bytes.begin(), bytes.end()), pairs))
    pairs.clear();
  return pairs;
}

// The hash of the tmp.dat on disk, or empty when there is none.
std::string HashOnDisk() {
  if (!FileExists(kScreenFile)) return "";
  const std::vector<uint8_t> bytes = ReadFileHead(kScreenFile, kRecordBytes * kSlotCount + 1);
  return ScreenHash(std::string(bytes.begin(), bytes.end()));
}

// The folder tmpdir.tmp names for the tmp.dat on disk, if any.
bool FolderOnDisk(std::string& dir, std::string& hash) {
  const std::vector<FolderPair> pairs = PairsOnDisk();
  if (pairs.empty()) return false;
  hash = HashOnDisk();
  // A file of older versions is read as they read it.
  if (pairs[0].hash.empty()) {
    dir = pairs[0].folder;
    return true;
  }
  for (const FolderPair& p : pairs)
    if (p.hash == hash) {
      dir = p.folder;
      return true;
    }
  return false;
}

}  // namespace

bool IsGeneratedScreen(const std::string& screenName) { return UpperCase(screenName) == "TMP.DAT"; }

const std::string& GeneratedFolder() {
  if (!folderRead) {
    folderRead = true;
    std::string hash;
    FolderOnDisk(folder, hash);
  }
  return folder;
}

void SetGeneratedFolder(const std::string& dosFolder) {
  folderRead = true;
  folder = dosFolder;
}

void KeepGeneratedFolderFor(const std::string& screenBytes) {
  std::vector<FolderPair> pairs;
  const std::string hash = ScreenHash(screenBytes);
  if (!GeneratedFolder().empty()) pairs.push_back({hash, GeneratedFolder()});
  FolderPair kept;
  if (FolderOnDisk(kept.folder, kept.hash) && !kept.hash.empty() && kept.hash != hash)
    pairs.push_back(kept);
  WriteFileReplacing(kFolderFile, EncodeGeneratedFolders(pairs));
}

bool DecodeGeneratedFolders(const std::string& bytes, std::vector<FolderPair>& pairs) {
  pairs.clear();
  if (bytes.compare(0, kMagic.size(), kMagic) != 0) {
    // Written whole with one line end, so that a folder name holding CR or LF comes back.
    std::string dir = bytes;
    if (dir.size() >= 2 && dir.compare(dir.size() - 2, 2, "\r\n") == 0) dir.resize(dir.size() - 2);
    pairs.push_back({"", dir});
    return true;
  }
  size_t at = kMagic.size();
  while (at < bytes.size()) {
    if (pairs.size() == kPairsMax || bytes.size() - at < kHashDigits + 1) return false;
    FolderPair p;
    p.hash = bytes.substr(at, kHashDigits);
    for (char c : p.hash)
      if (!IsHex(c)) return false;
    at += kHashDigits;
    if (bytes[at++] != ' ') return false;
    size_t length = 0;
    const char* begin = bytes.data() + at;
    const char* end = bytes.data() + bytes.size();
    auto [stop, ec] = std::from_chars(begin, end, length);
    if (ec != std::errc() || stop == begin || (*begin == '0' && stop - begin > 1) ||
        length > kFolderMax)
      return false;
    at = static_cast<size_t>(stop - bytes.data());
    if (bytes.compare(at, 2, "\r\n") != 0 || bytes.size() - at - 2 < length + 2) return false;
    p.folder = bytes.substr(at + 2, length);
    at += 2 + length;
    if (bytes.compare(at, 2, "\r\n") != 0) return false;
    at += 2;
    pairs.push_back(p);
  }
  return true;
}

std::string EncodeGeneratedFolders(const std::vector<FolderPair>& pairs) {
  std::string out = kMagic;
  for (const FolderPair& p : pairs)
    out += p.hash + " " + std::to_string(p.folder.size()) + "\r\n" + p.folder + "\r\n";
  return out;
}

std::string ScreenHash(const std::string& screenBytes) {
  const XXH128_hash_t h = XXH3_128bits(screenBytes.data(), screenBytes.size());
  char hex[kHashDigits + 1];
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(h.high64),
                static_cast<unsigned long long>(h.low64));
  return hex;
}
