/*
 * Checks in turn that a path can be looked at, is a folder, belongs to the effective user and is
 * not writable by group or others. The first check that fails returns its message; an empty string
 * means all passed.
 */
#include "platform/dos_data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The name as a shell reads it back: plain when it holds only safe characters, else in
// single quotes.
std::string ShellWord(const std::string& s) {
  bool plain = !s.empty();
  for (unsigned char c : s)
    if (!(std::isalnum(c) || std::strchr("/._-+,:@%", c) != nullptr)) plain = false;
  if (plain) return s;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes them, adds an escaped
  // quote and reopens them: it's becomes 'it'\''s'.
  for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string DataFolderProblem(const std::string& hostPath, const std::string& shownName) {
  struct stat st;
  // stat follows a symbolic link, so owner and mode below are those of its target.
  if (stat(hostPath.c_str(), &st) != 0)
    return "cannot look at the folder " + shownName + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return shownName + " is not a folder.";
  if (st.st_uid != geteuid())
    return "the folder " + shownName + " belongs to another user (uid " +
           std::to_string(st.st_uid) +
           "), not to you: the shell keeps its files only in a folder of your own. Run it as "
           "that user, or give a folder of your own.";
  // Mode 0775 leaves 020 here, so only the group is named; 0755 leaves 0 and passes.
  if ((st.st_mode & 022) != 0) {
    const char* who = (st.st_mode & 022) == 022 ? "its group and other users"
                      : (st.st_mode & 020) != 0 ? "its group"
                                                : "other users";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return "the folder " + shownName + " can be written by " + who + " (mode " + mode +
           "), who could put files there that would run as you. Make it yours alone with: "
           "chmod go-w " +
           ShellWord(shownName);
  }
  return "";
}
