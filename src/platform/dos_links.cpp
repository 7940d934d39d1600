#include "platform/dos_links.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace {

// Enough for any chain of links a person makes; the kernel stops at the same number.
constexpr int kMaxLinks = 40;

void CloseFolder(int fd) {
  if (fd >= 0) close(fd);
}

bool OwnerOf(int folderFd, uid_t& owner) {
  struct stat st;
  if ((folderFd == AT_FDCWD ? stat(".", &st) : fstat(folderFd, &st)) != 0) return false;
  owner = st.st_uid;
  return true;
}

// Whoever owns a folder may put any link into it; a link of anyone else in a folder of the
// user's, or of root's, was planted through a folder that others may write.
bool TrustedLink(int folderFd, const struct stat& link) {
  if (link.st_uid == geteuid() || link.st_uid == 0) return true;
  uid_t owner = 0;
  return OwnerOf(folderFd, owner) && owner == link.st_uid;
}

bool ReadLinkText(int folderFd, const std::string& name, off_t sizeHint, std::string& text) {
  text.assign(sizeHint > 0 ? static_cast<size_t>(sizeHint) + 1 : 256, '\0');
  for (;;) {
    ssize_t n = readlinkat(folderFd, name.c_str(), text.data(), text.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < text.size()) {
      text.resize(static_cast<size_t>(n));
      return true;
    }
    text.resize(text.size() * 2);
  }
}

int OpenRoot(WalkedFolder& folder, std::string& dir) {
  WalkedFolder root;
  root.fd = open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root.fd < 0) {
    root.fd = AT_FDCWD;
    return errno;
  }
  folder = std::move(root);
  dir = "/";
  return 0;
}

}  // namespace

WalkedFolder::WalkedFolder(WalkedFolder&& other) noexcept : fd(std::exchange(other.fd, AT_FDCWD)) {}

WalkedFolder& WalkedFolder::operator=(WalkedFolder&& other) noexcept {
  if (this != &other) {
    CloseFolder(fd);
    fd = std::exchange(other.fd, AT_FDCWD);
  }
  return *this;
}

WalkedFolder::~WalkedFolder() { CloseFolder(fd); }

int FindPlace(const std::string& hostPath, LastLink rule, FilePlace& place) {
  place = FilePlace();
  WalkedFolder folder;
  std::string dir;
  std::string rest = hostPath;
  int links = 0;
  bool viaLink = false;  // the last name is where a link led
  std::string name;
  if (!rest.empty() && rest[0] == '/')
    if (int err = OpenRoot(folder, dir); err != 0) return err;
  for (;;) {
    const size_t start = rest.find_first_not_of('/');
    name = ".";
    if (start == std::string::npos) {
      rest.clear();
    } else {
      const size_t slash = rest.find('/', start);
      name = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    const bool last = rest.find_first_not_of('/') == std::string::npos;
    struct stat st;
    if (!last) {
      if (name == ".") continue;
      WalkedFolder next;
      next.fd = openat(folder.fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next.fd >= 0) {
        folder = std::move(next);
        dir += name + "/";
        continue;
      }
      next.fd = AT_FDCWD;
      if (errno != ENOTDIR && errno != ELOOP) return errno;
      if (fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
      if (!S_ISLNK(st.st_mode)) return ENOTDIR;
      if (!TrustedLink(folder.fd, st)) return EACCES;
    } else if (fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return errno;
      // A link that leads to no file yet: a save makes it only in a folder of the user's own.
      uid_t owner = 0;
      if (viaLink && rule == LastLink::OwnOnly &&
          (!OwnerOf(folder.fd, owner) || owner != geteuid()))
        return EACCES;
      place.exists = false;
      break;
    } else if (!S_ISLNK(st.st_mode) || rule == LastLink::AsIs) {
      if (viaLink && rule == LastLink::OwnOnly && st.st_uid != geteuid()) return EACCES;
      place.exists = true;
      place.st = st;
      break;
    } else if (rule == LastLink::OwnOnly ? st.st_uid != geteuid() : !TrustedLink(folder.fd, st)) {
      return EACCES;
    } else {
      viaLink = true;
    }
    // A link, to be followed: its text takes its place, from the folder that holds it.
    if (++links > kMaxLinks) return ELOOP;
    std::string text;
    if (!ReadLinkText(folder.fd, name, st.st_size, text)) return errno;
    if (text.empty()) return ENOENT;
    rest = text + rest;
    if (text[0] == '/')
      if (int err = OpenRoot(folder, dir); err != 0) return err;
  }
  place.folder = std::move(folder);
  place.dir = dir;
  place.name = std::move(name);
  return 0;
}

int OpenPlace(const FilePlace& place, int flags) {
  int fd;
  do
    fd = openat(place.folder.fd, place.name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

int OpenOwnHostFile(const std::string& hostPath) {
  FilePlace place;
  if (int err = FindPlace(hostPath, LastLink::OwnOnly, place); err != 0) {
    errno = err;
    return -1;
  }
  if (!place.exists) {
    errno = ENOENT;
    return -1;
  }
  const int fd = OpenPlace(place, O_RDONLY);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}
