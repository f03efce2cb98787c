#pragma once
// The message box: a desktop dialog where there is a desktop, the terminal otherwise.
#include <string>

#include "platform/types.h"

namespace platform::processes {

enum class BoxIcon { None, Error, Warning, Information };

// The icon a box type asks for. The icon bits form one field, not flags: the exclamation
// (0x30) shares its bits with the stop sign (0x10).
BoxIcon IconFor(UINT type);

// Shows the box on the desktop and returns once it is dismissed; false at once when there
// is no desktop or it refused the box.
bool ShowDesktopBox(const std::string& text, const std::string& caption, UINT type);

// Shows the box and returns once it is dismissed (at once on the terminal).
void ShowMessageBox(const std::string& text, const std::string& caption, UINT type);

}  // namespace platform::processes
