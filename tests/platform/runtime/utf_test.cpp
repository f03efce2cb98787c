// The one UTF-8 codec, both ways and in both of its manners: the lossy conversions put one
// U+FFFD for each maximal bad part, the strict ones refuse the text, and both agree on
// what is well-formed.
#include "host/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::literals;
constexpr std::size_t kValid = std::string_view::npos;

// Shows bytes as hex, so a failure says which input it was.
std::string Hex(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
    out += ' ';
  }
  return out;
}

TEST(Utf, FromUtf8) {
  struct Case {
    std::string_view bytes;
    std::u16string_view lossy;  // what the lossy conversion gives
    std::size_t firstInvalid;   // kValid: the strict conversion takes it and gives `lossy`
  };
  const Case cases[] = {
      {""sv, u""sv, kValid},
      {"Caf\xC3\xA9 \xF0\x9F\x8E\xB8"sv, u"Caf\u00E9 \U0001F3B8"sv, kValid},
      {"a\0b"sv, u"a\0b"sv, kValid},
      // The first and last scalar values of each length, and the highest there is.
      {"\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"sv,
       u"\u007F\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"sv, kValid},
      // A stray continuation byte.
      {"a\x80z"sv, u"a\uFFFDz"sv, 1},
      // Overlong forms of two, three and four bytes: no lead byte starts one.
      {"\xC0\xAF"sv, u"\uFFFD\uFFFD"sv, 0},
      {"x\xE0\x9F\xBF"sv, u"x\uFFFD\uFFFD\uFFFD"sv, 1},
      {"\xF0\x8F\xBF\xBF"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv, 0},
      // An encoded surrogate, and a value past U+10FFFF.
      {"\xED\xA0\x80"sv, u"\uFFFD\uFFFD\uFFFD"sv, 0},
      {"\xF4\x90\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv, 0},
      // Bytes that never start anything.
      {"\xF5\x80\xFF"sv, u"\uFFFD\uFFFD\uFFFD"sv, 0},
      // A sequence cut short is one bad part, whether text follows or not.
      {"ab\xE2\x82z"sv, u"ab\uFFFDz"sv, 2},
      {"\xF0\x9F\x8E"sv, u"\uFFFD"sv, 0},
      {"ok\xE2\x82"sv, u"ok\uFFFD"sv, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    EXPECT_EQ(platform::Utf16FromUtf8(c.bytes), c.lossy);
    EXPECT_EQ(platform::FirstInvalidUtf8(c.bytes), c.firstInvalid);
    EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.firstInvalid == kValid);
    std::u16string strict = u"left over";
    EXPECT_EQ(platform::Utf8ToUtf16(c.bytes, strict), c.firstInvalid == kValid);
    if (c.firstInvalid == kValid) {
      EXPECT_EQ(strict, c.lossy);
      // Well-formed text comes back byte for byte.
      EXPECT_EQ(platform::Utf8FromUtf16(strict), c.bytes);
    }
  }
}

TEST(Utf, FromUtf16) {
  static constexpr char16_t kPairThenLoneLow[] = {u'a', 0xD83C, 0xDFB8, 0xDC00, u'b'};
  static constexpr char16_t kLoneHigh[] = {u'a', 0xD800, u'b'};
  static constexpr char16_t kLoneLow[] = {0xDC00};
  static constexpr char16_t kHighAtEnd[] = {u'x', 0xDBFF};
  static constexpr char16_t kReversed[] = {0xDC00, 0xD800};
  static constexpr char16_t kHighest[] = {0xDBFF, 0xDFFF};
  struct Case {
    std::u16string_view text;
    std::string_view lossy;      // what the lossy conversion gives
    bool wellFormed;             // the strict conversion takes it and gives `lossy`
    std::u32string_view points;  // its scalar values, U+FFFD for each unpaired surrogate
  };
  const Case cases[] = {
      {u""sv, ""sv, true, U""sv},
      {u"Caf\u00E9 \U0001F3B8"sv, "Caf\xC3\xA9 \xF0\x9F\x8E\xB8"sv, true,
       U"Caf\u00E9 \U0001F3B8"sv},
      {std::u16string_view(kHighest, 2), "\xF4\x8F\xBF\xBF"sv, true, U"\U0010FFFF"sv},
      {std::u16string_view(kPairThenLoneLow, 5),
       "a\xF0\x9F\x8E\xB8\xEF\xBF\xBD"
       "b"sv,
       false, U"a\U0001F3B8\uFFFDb"sv},
      {std::u16string_view(kLoneHigh, 3),
       "a\xEF\xBF\xBD"
       "b"sv,
       false, U"a\uFFFDb"sv},
      {std::u16string_view(kLoneLow, 1), "\xEF\xBF\xBD"sv, false, U"\uFFFD"sv},
      {std::u16string_view(kHighAtEnd, 2), "x\xEF\xBF\xBD"sv, false, U"x\uFFFD"sv},
      {std::u16string_view(kReversed, 2), "\xEF\xBF\xBD\xEF\xBF\xBD"sv, false, U"\uFFFD\uFFFD"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.lossy));
    EXPECT_EQ(platform::Utf8FromUtf16(c.text), c.lossy);
    EXPECT_EQ(platform::CodePointsFromUtf16(c.text), c.points);
    std::string strict = "left over";
    EXPECT_EQ(platform::Utf16ToUtf8(c.text, strict), c.wellFormed);
    if (c.wellFormed) {
      EXPECT_EQ(strict, c.lossy);
    }
  }
}

}  // namespace
