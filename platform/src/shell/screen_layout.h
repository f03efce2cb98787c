#pragma once
// Where the shell's furniture lies on a screen of a given size. Every rectangle is in
// screen coordinates; on a screen too small for all of it the pieces shrink to nothing
// rather than turn inside out.
#include "platform/types.h"

namespace platform::shell {

struct ScreenLayout {
  RECT screen;
  RECT titleBar;          // the top 26 rows
  RECT menuBar;           // the bottom 26 rows
  RECT inputPanel;        // just above the menu bar
  RECT workArea;          // below the title bar to the bottom edge
  RECT desktopPanelDown;  // what the panel leaves visible while it is down ...
  RECT desktopPanelUp;    // ... and while it is up
  RECT fullScreen;        // below the title bar, above the menu bar

  const RECT& VisibleDesktop(bool panelUp) const {
    return panelUp ? desktopPanelUp : desktopPanelDown;
  }
  // The visible desktop less the menu bar while the panel is down: what a window that
  // follows the panel covers.
  RECT FollowingPanel(bool panelUp) const;
};

ScreenLayout LayoutFor(int width, int height);
// The layout of the screen as it is now.
ScreenLayout CurrentLayout();

}  // namespace platform::shell
