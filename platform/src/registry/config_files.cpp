/*
 * Finds the user's configuration folder and reads or updates files for callers that work on the
 * whole text. An update makes the folder, takes the lock, reads, lets the caller change the text
 * and replaces the file, in that order. Failures come back as errno values, with 0 for success.
 */
#include "host/config_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "file_io.h"

namespace platform::registry {

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return std::string();
}

}  // namespace

std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative value is to be ignored, as if the variable were unset.
  if (config != nullptr && config[0] == '/') return std::string(config) + "/tonewise";
  const std::string home = HomeFolder();
  if (home.empty()) return std::string();
  return home + "/.config/tonewise";
}

int ReadConfigFile(const std::string& path, std::string& text, std::string* kind) {
  struct stat info {};
  const int error = ReadWholeFile(path, text, &info);
  // Only these two errors come after the status was filled in; for others `kind` is left as it
  // was.
  if (kind != nullptr && (error == EISDIR || error == EINVAL)) *kind = FileKind(info.st_mode);
  return error;
}

int UpdateConfigFile(const std::string& folder, const std::string& path,
                     const std::function<bool(std::string& text)>& change) {
  int error = MakeFolders(folder, 0700);
  if (error != 0) return error;
  // Taken before the read and held until return, so no other writer using this lock can slip in
  // between and have its change overwritten.
  FileLock lock(path + ".lock");
  if (lock.Error() != 0) return lock.Error();
  std::string text;
  error = ReadWholeFile(path, text);
  // A missing file counts as empty text, so the first update creates it.
  if (error != 0 && error != ENOENT) return error;
  if (!change(text)) return 0;
  return ReplaceFileAtomically(folder, path, text);
}

}  // namespace platform::registry
