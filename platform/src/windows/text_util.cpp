/*
 * Compares and converts names, and turns a class name argument into a ClassKey holding either an
 * atom or a string, with valid left false for null or an empty string.
 */
#include "text_util.h"

#include <cstdint>

#include "host/utf.h"
#include "platform/wide_string_runtime.h"

namespace platform::windows::text {
namespace {

// Only a to z are folded; accented and other letters must match exactly.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - u'a' + u'A') : c; }

}  // namespace

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::u16string Widen(std::string_view narrow) { return Utf16FromUtf8(narrow); }
std::string Narrow(std::u16string_view wide) { return Utf8FromUtf16(wide); }

ClassKey KeyFrom(LPCWSTR name) {
  ClassKey key;
  if (name == nullptr) return key;
  // A small integer passed as a pointer must not be read as text: 0xC001 becomes atom 0xC001,
  // while a real address is copied as a string.
  if (IS_INTRESOURCE(name)) {
    key.atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    key.valid = key.atom != 0;
  } else {
    key.name = name;
    key.valid = !key.name.empty();
  }
  return key;
}

ClassKey KeyFrom(LPCSTR name) {
  ClassKey key;
  if (name == nullptr) return key;
  if (IS_INTRESOURCE(name)) {
    key.atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    key.valid = key.atom != 0;
  } else {
    key.name = Widen(name);
    key.valid = !key.name.empty();
  }
  return key;
}

}  // namespace platform::windows::text
