#pragma once
// The dialogs that asked for the title bar's "ok" button, newest first, and which of them
// has it now: the newest that is still a window, visible, and the active top-level window
// or inside it.
#include <mutex>
#include <vector>

#include "platform/types.h"

namespace platform::shell {

class DoneButtons {
 public:
  void Set(HWND dialog, bool wanted);
  // The dialog the "ok" button is for under that active window, or null.
  HWND Target(HWND activeTopLevel);
  void Clear();

 private:
  std::mutex mutex;
  std::vector<HWND> dialogs;  // newest first
};

}  // namespace platform::shell
