/*
 * Works out the folder for the registry files from the environment, falling back to the home
 * folder in the user database when HOME is unset or relative. Nothing is created here.
 */
#include "config_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform::registry {

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size, hence the fixed fallback; a buffer too small
  // makes getpwuid_r fail, and the result is then empty.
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

}  // namespace platform::registry
