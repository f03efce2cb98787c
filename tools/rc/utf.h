#pragma once
// Script text is UTF-8; the resources hold UTF-16.
#include <string>
#include <string_view>

namespace rc {

// False when `in` is not well-formed UTF-8 (overlong forms and surrogates included).
bool Utf8ToUtf16(std::string_view in, std::u16string& out);

}  // namespace rc
