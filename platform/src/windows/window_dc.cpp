/*
 * Tracks each open device context with its owner and the bounding box of its clip, so that Close
 * can check the owner and publish the area that may have been drawn.
 */
#include "window_dc.h"

#include "host/drawing.h"
#include "platform/gdi.h"
#include "rect_math.h"
#include "screen.h"

namespace platform::windows {

WindowDCs& WindowDCs::Get() {
  static WindowDCs* dcs = new WindowDCs;
  return *dcs;
}

HDC WindowDCs::Open(HWND owner, std::shared_ptr<Surface> screen, POINT origin,
                    std::vector<RECT> clip) {
  // Must be computed before the clip list is moved away below.
  const RECT bounds = rects::BoundAll(clip);
  HDC hdc = drawing::CreateTargetDC(std::move(screen), origin, std::move(clip));
  if (hdc == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  open[hdc] = Entry{owner, bounds};
  return hdc;
}

bool WindowDCs::Close(HWND owner, HDC hdc) {
  RECT bounds;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto it = open.find(hdc);
    if (it == open.end() || it->second.owner != owner) return false;
    bounds = it->second.bounds;
    open.erase(it);
  }
  // The entry is already gone, so a second Close of this handle returns false before reaching
  // here.
  DeleteDC(hdc);
  ScreenState::Get().Publish(bounds);
  return true;
}

}  // namespace platform::windows
