#include "folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>

namespace tw_e2e {

FolderWatch::FolderWatch(const std::string& folder) {
  fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd >= 0 && ::inotify_add_watch(fd, folder.c_str(), IN_CREATE) < 0) {
    ::close(fd);
    fd = -1;
  }
}

FolderWatch::~FolderWatch() {
  if (fd >= 0) ::close(fd);
}

void FolderWatch::Drain() {
  alignas(inotify_event) char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

bool FolderWatch::WaitForCreation(const std::function<bool(const std::string&)>& wanted,
                                  int timeoutMs, const std::function<bool()>& giveUp) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    for (ssize_t at = 0; n > 0 && at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && wanted(std::string(event->name))) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    if (n > 0) continue;
    if (giveUp() || Clock::now() >= deadline) return false;
    // Short looks, so that a program that ends is noticed soon.
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, 5);
  }
}

bool IsTemporaryOf(const std::string& file, const std::string& name) {
  if (name.size() != file.size() + 7 || name.compare(0, file.size(), file) != 0 ||
      name[file.size()] != '.') {
    return false;
  }
  for (std::size_t i = file.size() + 1; i < name.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

}  // namespace tw_e2e
