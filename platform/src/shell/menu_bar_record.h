#pragma once
// The menu-bar resource: an RCDATA record of 16-bit little-endian words, the menu id, the
// button count, then seven words a button (image, command, state, style, caption string
// id, data, submenu index).
#include <cstddef>
#include <vector>

#include "platform/types.h"

namespace platform::shell {

struct MenuBarRecordButton {
  short image = 0;
  WORD command = 0;
  WORD state = 0;
  WORD style = 0;
  WORD captionId = 0;
  WORD data = 0;
  WORD submenu = 0;
};

struct MenuBarRecord {
  WORD menuId = 0;
  std::vector<MenuBarRecordButton> buttons;
};

// False when the data is shorter than its button count says; bytes after the last
// button (padding) are allowed.
bool ParseMenuBarRecord(const void* bytes, std::size_t size, MenuBarRecord& out);

}  // namespace platform::shell
