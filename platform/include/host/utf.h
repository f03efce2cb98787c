#pragma once
// The one UTF-8 codec: between the host's UTF-8 (paths, the command line, the environment,
// the registry files, resource scripts) and the 16-bit text of the handheld's calls.
// Well-formed UTF-8 is the shortest form of a scalar value: no overlong forms, no encoded
// surrogates, nothing past U+10FFFF.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// For the host's edges, where some text is better than none: invalid sequences (bad UTF-8
// bytes, unpaired surrogates) become U+FFFD, one for each maximal bad part.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);
// The scalar values of the text, as text is drawn.
std::u32string CodePointsFromUtf16(std::u16string_view text);

// For text that is stored or compiled and must come back exactly: false, with `out`
// unspecified, when `in` is not well-formed UTF-8 or holds an unpaired surrogate.
bool Utf8ToUtf16(std::string_view in, std::u16string& out);
bool Utf16ToUtf8(std::u16string_view in, std::string& out);

// Offset of the first byte that is not part of well-formed UTF-8, or npos.
std::size_t FirstInvalidUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

}  // namespace platform
