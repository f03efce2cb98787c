#pragma once
// The one screen: the live surface windows paint on, the copy published after each
// finished paint (what the presenter shows and tests read), the change count and the
// work area. Has its own lock, taken after the window-system lock when both are needed.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "host/clock.h"
#include "host/surface.h"
#include "host/windows.h"
#include "platform/types.h"

namespace platform::windows {

class ScreenState {
 public:
  static ScreenState& Get();

  std::shared_ptr<Surface> Live();
  RECT Bounds();
  // A fresh white surface; the work area becomes the whole screen.
  bool Resize(int width, int height);
  // Copies `area` (screen pixels) of the live surface into the published one; only what
  // differs there counts as changed (and wakes the waiters).
  void Publish(const RECT& area);
  Surface Snapshot();
  // Hands the published surface and what changed in it since the last call to `draw`,
  // under the lock, and forgets that change.
  void DrawChanges(const std::function<void(const Surface&, const RECT&)>& draw);
  std::uint64_t Count();
  std::uint64_t WaitForChange(std::uint64_t lastSeen, clock::Millis timeoutMs);
  RECT WorkArea();
  void SetWorkArea(const RECT& area);

 private:
  ScreenState();
  void Changed();  // with mutex held

  std::mutex mutex;
  std::condition_variable changed;
  std::shared_ptr<Surface> live;
  Surface published;
  RECT unshown{0, 0, 0, 0};  // the published area changed since DrawChanges last ran
  std::uint64_t count = 0;
  RECT workArea{0, 0, 0, 0};
};

}  // namespace platform::windows
