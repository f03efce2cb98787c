#pragma once
// What the open list of a combo box says to its combo box beyond the public CB_ messages.
#include "platform/windows.h"

namespace platform::controls {

// wParam: the index the stylus chose. The combo box selects it, closes the list and tells
// its parent (CBN_SELCHANGE) when the choice changed.
constexpr UINT kComboPickFromList = WM_USER + 0x200;

}  // namespace platform::controls
