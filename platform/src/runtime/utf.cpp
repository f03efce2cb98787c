#include "host/utf.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the valid UTF-8 sequence at the front of `text` and its code point; 0 when the
// front is not a valid sequence. `bad` then gets the length of the maximal bad part, so
// that each bad part becomes exactly one replacement character.
std::size_t DecodeOne(std::string_view text, char32_t& point, std::size_t& bad) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  bad = 1;
  if (lead < 0x80) {
    point = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;  // allowed range of the second byte
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= text.size()) return 0;
    const unsigned char next = byte(i);
    const unsigned char min = i == 1 ? low : 0x80;
    const unsigned char max = i == 1 ? high : 0xBF;
    if (next < min || next > max) return 0;
    point = (point << 6) | (next & 0x3F);
    bad = i + 1;
  }
  return length;
}

void AppendUtf8(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf16(std::u16string& out, char32_t point) {
  if (point >= 0x10000) {
    point -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(point));
  }
}

// The scalar value at `text[i]`, moving `i` past it; false for an unpaired surrogate,
// which is then `point` as it stands.
bool NextPoint(std::u16string_view text, std::size_t& i, char32_t& point) {
  const char16_t c = text[i++];
  point = c;
  if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
    point = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i] - 0xDC00);
    ++i;
    return true;
  }
  return !IsHighSurrogate(c) && !IsLowSurrogate(c);
}

// Appends `text` as UTF-8. An unpaired surrogate becomes U+FFFD, or, when `strict`, stops
// the work with false.
bool EncodeUtf8(std::u16string_view text, std::string& out, bool strict) {
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t point = 0;
    if (!NextPoint(text, i, point)) {
      if (strict) return false;
      point = kReplacement;
    }
    AppendUtf8(out, point);
  }
  return true;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    char32_t point = 0;
    std::size_t bad = 1;
    const std::size_t used = DecodeOne(text, point, bad);
    if (used == 0) {
      out.push_back(static_cast<char16_t>(kReplacement));
      text.remove_prefix(bad);
      continue;
    }
    AppendUtf16(out, point);
    text.remove_prefix(used);
  }
  return out;
}

bool Utf8ToUtf16(std::string_view in, std::u16string& out) {
  out.clear();
  out.reserve(in.size());
  while (!in.empty()) {
    char32_t point = 0;
    std::size_t bad = 1;
    const std::size_t used = DecodeOne(in, point, bad);
    if (used == 0) return false;
    AppendUtf16(out, point);
    in.remove_prefix(used);
  }
  return true;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  EncodeUtf8(text, out, false);
  return out;
}

bool Utf16ToUtf8(std::u16string_view in, std::string& out) {
  out.clear();
  return EncodeUtf8(in, out, true);
}

std::u32string CodePointsFromUtf16(std::u16string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t point = 0;
    out.push_back(NextPoint(text, i, point) ? point : kReplacement);
  }
  return out;
}

std::size_t FirstInvalidUtf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t point = 0;
    std::size_t bad = 1;
    const std::size_t used = DecodeOne(text.substr(at), point, bad);
    if (used == 0) return at;
    at += used;
  }
  return std::string_view::npos;
}

bool IsValidUtf8(std::string_view text) { return FirstInvalidUtf8(text) == std::string_view::npos; }

}  // namespace platform
