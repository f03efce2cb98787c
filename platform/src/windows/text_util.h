#pragma once
// Text helpers for names and window text: case-insensitive class names, the narrow forms'
// conversion, and names that may be integer atoms.
#include <string>
#include <string_view>

#include "platform/types.h"

namespace platform::windows::text {

// Letters A to Z compare without case, as class names do.
bool EqualNoCase(std::u16string_view a, std::u16string_view b);

std::u16string Widen(std::string_view narrow);
std::string Narrow(std::u16string_view wide);

inline std::u16string_view View(LPCWSTR s) {
  return s == nullptr ? std::u16string_view() : std::u16string_view(s);
}

// A class name as given: an integer atom (below 0x10000) or a string.
struct ClassKey {
  ATOM atom = 0;
  std::u16string name;
  bool valid = false;
};
ClassKey KeyFrom(LPCWSTR name);
ClassKey KeyFrom(LPCSTR name);

}  // namespace platform::windows::text
