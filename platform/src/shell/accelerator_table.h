#pragma once
// An accelerator table: key combinations and the commands they stand for.
#include <optional>
#include <vector>

#include "host/resource_formats.h"
#include "platform/types.h"

namespace platform::shell {

// The modifier keys held when a key message is looked at.
struct HeldModifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
};

class AcceleratorTable {
 public:
  explicit AcceleratorTable(std::vector<ACCEL> entries) : entries(std::move(entries)) {}

  // The command of the first entry the message matches: WM_KEYDOWN against FVIRTKEY
  // entries (same key, the modifiers held exactly as the entry's FCONTROL, FSHIFT and
  // FALT say), WM_CHAR against character entries (same code; FALT must match).
  std::optional<WORD> Match(UINT message, WPARAM key, HeldModifiers held) const;

 private:
  std::vector<ACCEL> entries;
};

}  // namespace platform::shell
