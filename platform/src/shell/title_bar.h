#pragma once
// The title bar across the top of the screen: the foreground program's title in bold,
// the clock, and the "ok" button while the active dialog asked for one.
#include <string>

#include "host/stylus.h"
#include "platform/windows.h"

namespace platform::shell {

// Where the pieces go on a bar of that size.
struct TitleBarLayout {
  RECT title;
  RECT clock;
  RECT ok;  // empty without the button
};
TitleBarLayout LayoutTitleBar(int width, int height, int clockTextWidth, bool okShown);

class TitleBar {
 public:
  static constexpr int kOkPart = 0;

  void Paint(HWND hwnd, HDC hdc);
  stylus::PressTracker& OkPress() { return ok; }
  // The bar's layout as it is painted now (which depends on the "ok" button showing).
  TitleBarLayout CurrentLayout(HWND hwnd) const;

 private:
  stylus::PressTracker ok;
};

LRESULT TitleBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::shell
