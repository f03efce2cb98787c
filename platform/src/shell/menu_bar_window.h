#pragma once
// The window that shows a MenuBar and turns stylus presses into commands for its owner.
#include "platform/windows.h"

namespace platform::shell {

// Buttons send WM_COMMAND (command, 0, 0) to the bar's owner, synchronously; the
// input-panel button raises or lowers the panel.
LRESULT MenuBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::shell
