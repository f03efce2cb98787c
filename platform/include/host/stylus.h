#pragma once
// The stylus on the host's own windows (the controls, the shell's bars): where a mouse
// message puts it, and which part of a window a press goes to.
#include <cstdint>

#include "platform/types.h"
#include "platform/windows.h"

namespace platform::stylus {

// The client point of a mouse message: signed, so that a captured stylus outside the
// window gives negative coordinates.
inline POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(lParam))),
               static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(lParam)))};
}

// Left and top edges belong to the rectangle, right and bottom ones do not.
inline bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The stylus on a row of buttons: which part went down, whether the stylus is still over
// it, and whether lifting it there counts as a press. Parts are small non-negative
// numbers; kNone is "nothing".
class PressTracker {
 public:
  static constexpr int kNone = -1;

  // Stylus down over `hitPart` (kNone: over nothing that takes presses).
  void Down(int hitPart) {
    part = hitPart;
    inside = hitPart != kNone;
  }
  // Stylus moved over `hitPart`; true when what is shown pressed changed.
  bool Move(int hitPart) {
    if (part == kNone) return false;
    const bool nowInside = hitPart == part;
    const bool changed = nowInside != inside;
    inside = nowInside;
    return changed;
  }
  // Stylus up over `hitPart`: the pressed part when it is lifted where it went down, else
  // kNone. The tracker is idle afterwards.
  int Up(int hitPart) {
    const int pressed = (part != kNone && hitPart == part) ? part : kNone;
    Cancel();
    return pressed;
  }
  void Cancel() {
    part = kNone;
    inside = false;
  }

  bool Active() const { return part != kNone; }
  // The part to draw pressed now, or kNone.
  int Shown() const { return inside ? part : kNone; }

 private:
  int part = kNone;
  bool inside = false;
};

// Runs `press` from a window's stylus messages. Down over a part (`hitTest` of a client
// point gives it, or kNone) captures the stylus; lifting it over the part it went down on
// calls `pressed(part)` once the capture is released; losing the capture to another window
// forgets the press. The window is repainted whenever what it shows pressed may have
// changed. False for messages that are not the stylus's.
template <class HitTest, class Pressed>
bool TrackPress(PressTracker& press, HWND hwnd, UINT message, LPARAM lParam, HitTest hitTest,
                Pressed pressed) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      const int part = hitTest(PointOf(lParam));
      if (part == PressTracker::kNone) return true;
      press.Down(part);
      SetCapture(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return true;
    }
    case WM_MOUSEMOVE:
      if (press.Move(hitTest(PointOf(lParam)))) InvalidateRect(hwnd, nullptr, FALSE);
      return true;
    case WM_LBUTTONUP: {
      if (!press.Active()) return true;
      const int part = press.Up(hitTest(PointOf(lParam)));
      ReleaseCapture();
      InvalidateRect(hwnd, nullptr, FALSE);
      if (part != PressTracker::kNone) pressed(part);
      return true;
    }
    case WM_CAPTURECHANGED:
      if (press.Active() && reinterpret_cast<HWND>(lParam) != hwnd) {
        press.Cancel();
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace platform::stylus
