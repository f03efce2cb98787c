/*
 * Fixed colours for the shell's drawing, as COLORREF values with red in the lowest byte, so RGB(0,
 * 36, 107) is 0x006B2400.
 */
#pragma once
// The shell's colours.
#include "platform/types.h"

namespace platform::shell::colours {

constexpr COLORREF kTitleBar = RGB(0, 36, 107);  // the handheld's dark blue
constexpr COLORREF kTitleText = RGB(255, 255, 255);
constexpr COLORREF kMenuBar = RGB(222, 223, 222);
constexpr COLORREF kMenuBarEdge = RGB(132, 130, 132);
constexpr COLORREF kMenuText = RGB(0, 0, 0);
constexpr COLORREF kDisabledText = RGB(148, 150, 148);
// Same value as kTitleBar but a separate constant, so changing one leaves the other as it is.
constexpr COLORREF kPressed = RGB(0, 36, 107);
constexpr COLORREF kPressedText = RGB(255, 255, 255);
constexpr COLORREF kPanel = RGB(198, 199, 198);
constexpr COLORREF kKey = RGB(255, 255, 255);
constexpr COLORREF kKeyEdge = RGB(99, 101, 99);

}  // namespace platform::shell::colours
