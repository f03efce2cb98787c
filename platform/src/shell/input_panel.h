#pragma once
// The input panel: a small on-screen keyboard above the menu bar. Tapping a key types it
// into the window with the keyboard focus, as a key press and release.
#include <string>
#include <vector>

#include "host/stylus.h"
#include "platform/windows.h"

namespace platform::shell {

struct PanelKey {
  int virtualKey = 0;
  std::u16string label;
  RECT rect{0, 0, 0, 0};  // client coordinates
};

class InputPanel {
 public:
  InputPanel();

  // Four rows of ten key widths: digits, three rows of letters, Backspace, Space, Enter.
  void Layout(int width, int height);
  const std::vector<PanelKey>& Keys() const { return keys; }
  // The index of the key under a client point, or stylus::PressTracker::kNone.
  int HitTest(POINT p) const;
  stylus::PressTracker& Press() { return press; }
  void Paint(HDC hdc) const;

 private:
  struct KeySpec {
    int virtualKey;
    std::u16string label;
    int units;  // width in tenths of the panel
  };
  std::vector<std::vector<KeySpec>> rows;
  std::vector<PanelKey> keys;
  RECT client{0, 0, 0, 0};
  stylus::PressTracker press;
};

LRESULT InputPanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::shell
