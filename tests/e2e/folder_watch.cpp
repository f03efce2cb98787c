/*
 * Watches one folder through a non-blocking inotify descriptor. Both waits alternate between
 * emptying its queue and sleeping until the folder or endFd is readable or the deadline passes.
 * They share that queue with Drain, so events one call has read are gone for the next.
 */
#include "folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>

#include "event_wait.h"

namespace tw_e2e {

using test_support::Clock;

FolderWatch::FolderWatch(const std::string& folder, Wake wake) {
  std::uint32_t events = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO;
  if (wake == Wake::OnEveryWrite) events |= IN_MODIFY;
  fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // A failed watch leaves fd at -1, so Valid() is false and the destructor closes nothing.
  if (fd >= 0 && ::inotify_add_watch(fd, folder.c_str(), events) < 0) {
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
                                  int timeoutMs, int endFd) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  alignas(inotify_event) char buffer[4096];
  for (bool last = false;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    for (ssize_t at = 0; n > 0 && at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & IN_CREATE) != 0 && event->len > 0 && wanted(std::string(event->name))) {
        return true;
      }
      // Records vary in length because len counts the name's null padding: "a.png" padded to 16
      // bytes after a 16-byte header moves at by 32.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    if (n > 0) continue;
    // A program that has ended makes nothing more; what it made before is read above.
    if (last) return false;
    last = test_support::WaitForInput({fd, endFd}, deadline) != 0;
  }
}

bool FolderWatch::WaitUntil(const std::function<bool()>& holds, Clock::time_point deadline,
                            int endFd) {
  for (;;) {
    // Emptying the queue must precede the look: a change made after it leaves an event queued,
    // which ends the wait below at once.
    Drain();
    if (holds()) return true;
    if (test_support::WaitForInput({fd, endFd}, deadline) != 0) return holds();
  }
}

bool IsTemporaryOf(const std::string& file, const std::string& name) {
  // The size test comes first and keeps the index in range: "user.reg" has 8 characters, so
  // "user.reg.aB3x9Z" must have 15.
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
