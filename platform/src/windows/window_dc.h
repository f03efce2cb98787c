#pragma once
// The device contexts the window system hands out (GetDC, BeginPaint). Each draws straight
// onto the screen surface inside the window's visible area; releasing one publishes what
// it may have changed.
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/surface.h"
#include "platform/types.h"

namespace platform::windows {

class WindowDCs {
 public:
  static WindowDCs& Get();

  // A DC with its origin at `origin` (screen pixels) clipped to `clip` (screen pixels).
  HDC Open(HWND owner, std::shared_ptr<Surface> screen, POINT origin, std::vector<RECT> clip);
  // False when `hdc` is not a DC handed out for `owner`.
  bool Close(HWND owner, HDC hdc);

 private:
  struct Entry {
    HWND owner;
    RECT bounds;  // where it can draw, in screen pixels
  };
  std::mutex mutex;
  std::unordered_map<HDC, Entry> open;
};

}  // namespace platform::windows
