#pragma once
// Conversions between the program's 16-bit text and the UTF-8 the registry files hold,
// and the case folding used to match key and value names.
#include <string>
#include <string_view>

namespace platform::registry {

// False when `in` holds a lone surrogate; `out` is then unspecified.
bool WideToUtf8(std::u16string_view in, std::string& out);
// False when `in` is not well-formed UTF-8; `out` is then unspecified.
bool Utf8ToWide(std::string_view in, std::u16string& out);
bool IsValidUtf8(std::string_view text);
// Offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t FirstInvalidUtf8(std::string_view text);

// Names match without regard to ASCII case, as the handheld's registry does for the names
// programs use.
std::string FoldCase(std::string_view text);
bool EqualFolded(std::string_view a, std::string_view b);

}  // namespace platform::registry
