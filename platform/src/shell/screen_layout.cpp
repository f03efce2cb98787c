/*
 * Divides a screen into horizontal bands from its size alone. The title bar is placed first, then
 * the menu bar and the panel are stacked up from the bottom, neither allowed to rise above the
 * title bar's lower edge.
 */
#include "screen_layout.h"

#include <algorithm>

#include "host/shell.h"
#include "platform/shell.h"
#include "platform/windows.h"

namespace platform::shell {

namespace {

// Rows [top, bottom) across the whole width, kept inside the screen and never inverted.
RECT Band(int width, int height, int top, int bottom) {
  // The order matters: top is brought into range first because it is the lower limit for bottom.
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, top, height);
  return RECT{0, top, width, bottom};
}

}  // namespace

RECT ScreenLayout::FollowingPanel(bool panelUp) const {
  RECT r = VisibleDesktop(panelUp);
  if (!panelUp) r.bottom = std::max(r.top, menuBar.top);
  return r;
}

ScreenLayout LayoutFor(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  ScreenLayout l{};
  l.screen = RECT{0, 0, width, height};
  l.titleBar = Band(width, height, 0, kTitleBarHeight);
  // When height is short the title bar wins: with 26-row bars and a height of 40, the menu bar
  // gets only rows 26 to 40.
  const int menuTop = std::max(height - kMenuBarHeight, static_cast<int>(l.titleBar.bottom));
  l.menuBar = Band(width, height, menuTop, height);
  const int panelTop = std::max(menuTop - kInputPanelHeight, static_cast<int>(l.titleBar.bottom));
  l.inputPanel = Band(width, height, panelTop, menuTop);
  l.workArea = Band(width, height, l.titleBar.bottom, height);
  l.desktopPanelDown = l.workArea;
  l.desktopPanelUp = Band(width, height, l.titleBar.bottom, panelTop);
  l.fullScreen = Band(width, height, l.titleBar.bottom, menuTop);
  return l;
}

ScreenLayout CurrentLayout() {
  return LayoutFor(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace platform::shell
