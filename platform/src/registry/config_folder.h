#pragma once
#include <string>

namespace platform::registry {

// The folder that holds the registry files: $XDG_CONFIG_HOME/tonewise, or
// ~/.config/tonewise when the variable is unset or not an absolute path. Read afresh on
// every call, so a changed variable takes effect at the next open. Empty when there is no
// home folder to be found.
std::string ConfigFolder();

}  // namespace platform::registry
