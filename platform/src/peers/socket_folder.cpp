#include "socket_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "host/peers.h"

namespace platform::peers {
namespace {

constexpr char kPrefix[] = "tw-";
constexpr char kSuffix[] = ".sock";

std::string Describe(const std::string& folder, const char* what) { return folder + ": " + what; }

}  // namespace

std::string SocketFolderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative value is to be ignored, as if the variable were unset.
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/tonewise";
  return "/tmp/tonewise-" + std::to_string(::geteuid());
}

std::string PrepareSocketFolder(const std::string& folder, std::string& reason) {
  if (::mkdir(folder.c_str(), 0700) == 0) {
    // The process's umask may have taken bits away; the mode must be exactly this.
    ::chmod(folder.c_str(), 0700);
  } else if (errno != EEXIST) {
    reason = Describe(folder, std::strerror(errno));
    return std::string();
  }
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0) {
    reason = Describe(folder, std::strerror(errno));
    return std::string();
  }
  if (S_ISLNK(st.st_mode)) {
    reason = Describe(folder, "is a symbolic link; refusing to use it");
    return std::string();
  }
  if (!S_ISDIR(st.st_mode)) {
    reason = Describe(folder, "is not a folder; refusing to use it");
    return std::string();
  }
  if (st.st_uid != ::geteuid()) {
    reason = Describe(folder, "belongs to another user; refusing to use it");
    return std::string();
  }
  if ((st.st_mode & 07777) != 0700) {
    reason = Describe(folder, "is open to other users (mode is not 0700); refusing to use it");
    return std::string();
  }
  return folder;
}

std::string NewSocketName() {
  // The process id says whose it is; the random part keeps a later process that gets the
  // same id from ever answering for a window of the one that died.
  std::random_device device;
  char name[64];
  std::snprintf(name, sizeof name, "%s%ld-%08x%s", kPrefix, static_cast<long>(::getpid()),
                static_cast<unsigned>(device()), kSuffix);
  return name;
}

bool IsSocketName(const std::string& name) {
  const std::size_t prefix = sizeof kPrefix - 1;
  const std::size_t suffix = sizeof kSuffix - 1;
  return name.size() > prefix + suffix && name.compare(0, prefix, kPrefix) == 0 &&
         name.compare(name.size() - suffix, suffix, kSuffix) == 0;
}

std::string SocketFolder(std::string* reason) {
  std::string why;
  std::string folder = PrepareSocketFolder(SocketFolderPath(), why);
  if (reason != nullptr) *reason = why;
  return folder;
}

}  // namespace platform::peers
