#pragma once
// A key as the host script and the test hooks name it: "escape", "ctrl+q", "shift+tab".
#include <optional>
#include <string_view>

namespace platform::host {

struct KeySpec {
  int virtualKey = 0;
  bool ctrl = false;
  bool shift = false;
  // F1 is the desktop's help key: it becomes WM_HELP for the foreground program, not a
  // key message.
  bool help = false;
};

// Case does not matter; each modifier at most once, before the key. Nothing for a name
// we do not know.
std::optional<KeySpec> ParseKeySpec(std::string_view text);

}  // namespace platform::host
