#pragma once
// The window procedures of the built-in control classes, registered in control_classes.cpp.
#include "platform/windows.h"

namespace platform::controls {

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The open list of a drop-down combo box.
inline constexpr const WCHAR* kComboListClass = u"ComboLBox";

}  // namespace platform::controls
