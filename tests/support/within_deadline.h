#pragma once
// For calls that must not hang (a named pipe in a file's place, say): the call runs on a
// thread of its own, and the test waits for it up to a generous deadline instead of
// hanging with it. If the deadline passes, `unblock` frees whatever the call waits on so
// the thread can still be joined, and the result is false.
#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace within_deadline {

inline constexpr std::chrono::seconds kGenerous{30};

inline bool Finishes(const std::function<void()>& work, const std::function<void()>& unblock,
                     std::chrono::milliseconds limit = kGenerous) {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  std::thread thread([&] {
    work();
    done.set_value();
  });
  const bool inTime = finished.wait_for(limit) == std::future_status::ready;
  if (!inTime) unblock();
  thread.join();
  return inTime;
}

// Frees a reader stuck opening or reading the named pipe at `path`: a writer comes and goes.
inline void OpenPipeForWriting(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

}  // namespace within_deadline
