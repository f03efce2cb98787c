#pragma once
// One window: its place in the tree, geometry, style, procedure, slots, text and update
// region. Plain state; the window system reads and changes it under its lock. Windows are
// shared so that one whose procedure is running outlives its destruction.
#include <memory>
#include <string>
#include <vector>

#include "platform/windows.h"
#include "update_region.h"

namespace platform::windows {

struct WindowClassRecord;
class ThreadQueue;

class Window {
 public:
  HWND handle = nullptr;
  std::shared_ptr<WindowClassRecord> windowClass;
  std::shared_ptr<ThreadQueue> queue;  // of the thread that created the window

  Window* parent = nullptr;                       // child windows only
  HWND owner = nullptr;                           // top-level windows only
  std::vector<std::shared_ptr<Window>> children;  // creation order; later ones on top

  RECT rect{0, 0, 0, 0};  // in the parent's client coordinates; screen for top-level
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
  std::u16string text;
  // Slots at non-negative indexes, one per index value (see GetWindowLong).
  std::vector<LONG_PTR> extra;

  UpdateRegion update;
  bool destroying = false;  // DestroyWindow has started on it
  bool removed = false;     // its handle is gone

  bool VisibleFlag() const { return (style & WS_VISIBLE) != 0; }
  bool DisabledFlag() const { return (style & WS_DISABLED) != 0; }
  LONG Width() const { return rect.right - rect.left; }
  LONG Height() const { return rect.bottom - rect.top; }
  RECT ClientRect() const { return RECT{0, 0, Width(), Height()}; }
};

}  // namespace platform::windows
