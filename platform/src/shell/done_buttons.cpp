#include "done_buttons.h"

#include <algorithm>

#include "platform/windows.h"

namespace platform::shell {

void DoneButtons::Set(HWND dialog, bool wanted) {
  std::lock_guard<std::mutex> lock(mutex);
  std::erase(dialogs, dialog);
  if (wanted) dialogs.insert(dialogs.begin(), dialog);
}

HWND DoneButtons::Target(HWND activeTopLevel) {
  std::vector<HWND> candidates;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Dialogs that are gone give their place up here; handles are never reused, so a
    // stale one cannot come back as another window.
    std::erase_if(dialogs, [](HWND d) { return !IsWindow(d); });
    candidates = dialogs;
  }
  if (activeTopLevel == nullptr) return nullptr;
  for (HWND d : candidates) {
    if (!IsWindowVisible(d)) continue;
    if (d == activeTopLevel || IsChild(activeTopLevel, d)) return d;
  }
  return nullptr;
}

void DoneButtons::Clear() {
  std::lock_guard<std::mutex> lock(mutex);
  dialogs.clear();
}

}  // namespace platform::shell
