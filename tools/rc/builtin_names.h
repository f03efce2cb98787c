#pragma once
// Names every script may use without including anything: the window, dialog and control
// styles, command ids, virtual keys and tool-bar values of the handheld's public
// documentation. A script's own #define of the same name takes precedence.
#include <cstdint>
#include <span>

namespace rc {

struct BuiltinName {
  const char* name;
  std::int64_t value;
};

std::span<const BuiltinName> BuiltinNames();

}  // namespace rc
