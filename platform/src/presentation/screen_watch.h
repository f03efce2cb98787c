#pragma once
// A thread that wakes when the screen changes and tells whoever shows or records it.
// It sleeps while nothing changes, so an idle program costs no processor time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "host/run_program.h"

namespace platform::host {

class ScreenWatch {
 public:
  // `onChange` runs on the watch's thread after each change (bursts coalesce), before the
  // callback set with OnScreenChanged.
  explicit ScreenWatch(std::function<void()> onChange);
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

 private:
  void Run();

  std::function<void()> onChange;
  std::atomic<bool> stop{false};
  std::thread thread;
};

// The callback set with OnScreenChanged, or an empty one.
ScreenCallback CurrentScreenCallback();

}  // namespace platform::host
