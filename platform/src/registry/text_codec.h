#pragma once
// The case folding used to match key and value names. (The text itself is converted by
// the host's one codec, host/utf.h.)
#include <string>
#include <string_view>

namespace platform::registry {

// Names match without regard to ASCII case, as the handheld's registry does for the names
// programs use.
std::string FoldCase(std::string_view text);
bool EqualFolded(std::string_view a, std::string_view b);

}  // namespace platform::registry
