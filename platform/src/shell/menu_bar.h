#pragma once
// One menu bar: its owner, its text buttons laid out from the left and the input-panel
// button at the right, what the stylus is pressing, and how it looks. The window that
// shows it is in menu_bar_window.h.
#include <string>
#include <vector>

#include "host/stylus.h"
#include "platform/types.h"

namespace platform::shell {

struct BarButton {
  WORD command = 0;
  bool enabled = true;
  bool separator = false;
  std::u16string caption;
};

class MenuBar {
 public:
  // The input-panel button's part number in hit tests and presses.
  static constexpr int kPanelPart = 0x7FFF;

  MenuBar(HWND owner, std::vector<BarButton> barButtons, bool panelButton);

  HWND Owner() const { return owner; }
  const std::vector<BarButton>& Buttons() const { return buttons; }

  // Places the buttons for a bar of that size (client coordinates).
  void Layout(int width, int height);
  const RECT& ButtonRect(int index) const { return rects[static_cast<std::size_t>(index)]; }
  // The part under a client point that takes presses: a button index, kPanelPart, or
  // stylus::PressTracker::kNone (background, separators and disabled buttons).
  int HitTest(POINT p) const;

  stylus::PressTracker& Press() { return press; }
  void Paint(HDC hdc, bool panelUp) const;

 private:
  HWND owner;
  std::vector<BarButton> buttons;
  bool panelButton;
  std::vector<RECT> rects;
  RECT panelRect{0, 0, 0, 0};
  RECT client{0, 0, 0, 0};
  stylus::PressTracker press;
};

}  // namespace platform::shell
