/*
 * Scans the entries in order, so an earlier entry hides a later one with the same combination.
 */
#include "accelerator_table.h"

#include "platform/windows.h"

namespace platform::shell {

std::optional<WORD> AcceleratorTable::Match(UINT message, WPARAM key, HeldModifiers held) const {
  const bool keyDown = message == WM_KEYDOWN;
  if (!keyDown && message != WM_CHAR) return std::nullopt;
  for (const ACCEL& a : entries) {
    const bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
    // One test keeps the kinds apart: virtual-key entries answer only WM_KEYDOWN, character
    // entries only WM_CHAR.
    if (virtualKey != keyDown || a.key != key) continue;
    if (((a.fVirt & FALT) != 0) != held.alt) continue;
    // Character entries skip this check because the character code already reflects Shift and
    // Control.
    if (virtualKey &&
        (((a.fVirt & FCONTROL) != 0) != held.control || ((a.fVirt & FSHIFT) != 0) != held.shift)) {
      continue;
    }
    return a.cmd;
  }
  return std::nullopt;
}

}  // namespace platform::shell
