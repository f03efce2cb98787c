#pragma once
// Conversions between the host's UTF-8 and the 16-bit text of the handheld's calls.
#include <string>
#include <string_view>

namespace platform {

// Conversions at the host's edges (paths, command line, environment). Invalid sequences
// (bad UTF-8 bytes, unpaired surrogates) become U+FFFD, one for each maximal bad part.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace platform
