#include "screen_watch.h"

#include <chrono>
#include <mutex>

#include "host/clock.h"
#include "host/windows.h"
#include "platform/windows.h"

namespace platform::host {
namespace {

// How often the thread looks at its stop flag while the screen stays unchanged.
constexpr clock::Millis kStopCheckMs = 250;

std::mutex callbackMutex;
ScreenCallback& Callback() {
  static ScreenCallback callback;
  return callback;
}

}  // namespace

void OnScreenChanged(ScreenCallback callback) {
  std::lock_guard<std::mutex> lock(callbackMutex);
  Callback() = std::move(callback);
}

ScreenCallback CurrentScreenCallback() {
  std::lock_guard<std::mutex> lock(callbackMutex);
  return Callback();
}

ScreenWatch::ScreenWatch(std::function<void()> onChange) : onChange(std::move(onChange)) {
  thread = std::thread([this] { Run(); });
}

ScreenWatch::~ScreenWatch() {
  stop = true;
  thread.join();
}

void ScreenWatch::Run() {
  std::uint64_t seen = platform::windows::ScreenChangeCount();
  // The first frame is news too: whoever watches has not seen the screen yet.
  bool changed = true;
  while (!stop) {
    if (changed) {
      if (onChange) onChange();
      if (ScreenCallback callback = CurrentScreenCallback()) {
        callback(platform::windows::SnapshotScreen());
      }
    }
    std::uint64_t now = seen;
    if (clock::IsManual()) {
      // A stopped clock would never end the wait below; look in real time instead.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      now = platform::windows::ScreenChangeCount();
    } else {
      now = platform::windows::WaitForScreenChange(seen, kStopCheckMs);
    }
    changed = now != seen;
    seen = now;
  }
}

}  // namespace platform::host
