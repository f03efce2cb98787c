#include "done_buttons.h"

#include <algorithm>

#include "platform/windows.h"

namespace platform::shell {

void DoneButtons::Set(HWND dialog, bool wanted) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase(dialogs_, dialog);
  if (wanted) dialogs_.insert(dialogs_.begin(), dialog);
}

HWND DoneButtons::Target(HWND activeTopLevel) {
  std::vector<HWND> dialogs;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Dialogs that are gone give their place up here; handles are never reused, so a
    // stale one cannot come back as another window.
    std::erase_if(dialogs_, [](HWND d) { return !IsWindow(d); });
    dialogs = dialogs_;
  }
  if (activeTopLevel == nullptr) return nullptr;
  for (HWND d : dialogs) {
    if (!IsWindowVisible(d)) continue;
    if (d == activeTopLevel || IsChild(activeTopLevel, d)) return d;
  }
  return nullptr;
}

void DoneButtons::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  dialogs_.clear();
}

}  // namespace platform::shell
