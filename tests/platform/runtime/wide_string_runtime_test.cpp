/*
 * Checks the bounded wide formatter and a handful of wide string helpers against literal UTF-16
 * results. Most formatting cases go through Print, which hands back the text, the return value and
 * the state of a guard cell, so one call can be judged on all three. A separate case drives the
 * va_list form through a small variadic wrapper, and the last two tests call the helpers directly
 * on local buffers. The cases share no state and can run in any order.
 */
#include "platform/wide_string_runtime.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "host/utf.h"

namespace {

// Formats into a buffer with room for `count` + 1 characters plus a guard beyond it, so a
// write past the terminator shows up.
struct Printed {
  int result;
  std::u16string text;
  bool guardIntact;
};

template <class... Args>
Printed Print(std::size_t count, const WCHAR* format, Args... args) {
  // The '#' fill makes untouched cells visible. With count 6 there are 8 cells: 0 to 5 for text, 6
  // for the terminator and 7 for the guard.
  std::u16string buffer(count + 2, u'#');
  const int result = _snwprintf(buffer.data(), count, format, args...);
  const bool guard = buffer[count + 1] == u'#';
  // Building from c_str() stops at the first zero, so a missing terminator shows up as '#'
  // characters at the end of the text.
  return {result, std::u16string(buffer.c_str()), guard};
}

struct DoubleCase {
  const char16_t* format;
  double value;
  const char16_t* expected;
};

TEST(SnwPrintf, FloatingPointMatchesPrintf) {
  // Width is a minimum that includes sign and point: -1.5 is padded to "-01.50", while 1000.0
  // needs seven characters and gets them. 2.25 is exact in binary, so its tie goes to the even
  // digit, 2.2. %g keeps 0.0001 in fixed form and switches to an exponent from 1e-5 down.
  const DoubleCase cases[] = {
      {u"%06.2f", 82.0, u"082.00"},
      {u"%06.2f", 999.49, u"999.49"},
      {u"%06.2f", 1000.0, u"1000.00"},
      {u"%06.2f", 99.999, u"100.00"},
      {u"%06.2f", 440.0, u"440.00"},
      {u"%06.2f", -1.5, u"-01.50"},
      {u"%.3e", 12345.678, u"1.235e+04"},
      {u"%g", 0.0001, u"0.0001"},
      {u"%G", 1e-5, u"1E-05"},
      {u"%+.1f", 2.25, u"+2.2"},
      {u"% f", 1.0, u" 1.000000"},
      {u"%#.0f", 3.0, u"3."},
      {u"%-8.1f|", 2.5, u"2.5     |"},
      {u"%f", std::numeric_limits<double>::infinity(), u"inf"},
  };
  for (const auto& c : cases) {
    const Printed p = Print(40, c.format, c.value);
    EXPECT_EQ(p.text, c.expected) << platform::Utf8FromUtf16(c.format) << " of " << c.value;
    // The return value counts characters without the terminator; 40 is more than the longest case
    // needs, so no case here is cut.
    EXPECT_EQ(p.result, static_cast<int>(std::u16string(c.expected).size()));
  }
}

TEST(SnwPrintf, IntegersAndFlags) {
  EXPECT_EQ(Print(40, u"%d|%i|%u", -42, 7, 4000000000u).text, u"-42|7|4000000000");
  EXPECT_EQ(Print(40, u"%x %X %#x %o", 255, 255, 255, 8).text, u"ff FF 0xff 10");
  EXPECT_EQ(Print(40, u"[%5d][%-5d][%05d][%+d][% d]", 42, 42, 42, 42, 42).text,
            u"[   42][42   ][00042][+42][ 42]");
  // The arguments for %ld and %lu are passed as int and unsigned, so the l prefix has to read 32
  // bits even where the host's long is wider.
  EXPECT_EQ(Print(40, u"%.3d|%ld|%lu", 5, -7, 3000000000u).text, u"005|-7|3000000000");
  EXPECT_EQ(Print(40, u"%lld|%I64u", -9000000000LL, 18000000000ULL).text,
            u"-9000000000|18000000000");
  // 70000 - 65536 = 4464, which still fits a signed 16-bit value.
  EXPECT_EQ(Print(40, u"%hd", 70000).text, u"4464");  // h cuts to 16 bits
}

TEST(SnwPrintf, StarWidthAndPrecision) {
  EXPECT_EQ(Print(40, u"[%*d]", 6, 42).text, u"[    42]");
  // A negative star width means left alignment with the absolute value as the width.
  EXPECT_EQ(Print(40, u"[%*d]", -6, 42).text, u"[42    ]");
  EXPECT_EQ(Print(40, u"[%.*f]", 1, 3.14159).text, u"[3.1]");
  EXPECT_EQ(Print(40, u"[%*.*f]", 7, 2, 3.14159).text, u"[   3.14]");
  EXPECT_EQ(Print(40, u"[%.*f]", -1, 0.5).text, u"[0.500000]");  // negative = none
}

TEST(SnwPrintf, TextConversions) {
  EXPECT_EQ(Print(40, u"About %s", u"Tonewise").text, u"About Tonewise");
  // In a wide format plain %s takes wide text, so narrow text needs %S or %hs.
  EXPECT_EQ(Print(40, u"%S and %hs", "narrow", "also").text, u"narrow and also");
  EXPECT_EQ(Print(40, u"%ls/%ws", u"a", u"b").text, u"a/b");
  EXPECT_EQ(Print(40, u"[%6s][%-6s][%.2s]", u"abc", u"abc", u"abc").text, u"[   abc][abc   ][ab]");
  EXPECT_EQ(Print(40, u"%c%c%C", u'\x263A', u'x', 'y').text, u"\x263Axy");
  EXPECT_EQ(Print(40, u"100%% %s", static_cast<const WCHAR*>(nullptr)).text, u"100% (null)");
  // The bytes C3 A9 are one UTF-8 sequence and must come out as one UTF-16 unit, not as two
  // characters.
  EXPECT_EQ(Print(40, u"%S", "\xC3\xA9").text, u"\u00E9");  // 8-bit text is UTF-8
}

TEST(SnwPrintf, BoundedOutput) {
  // Exactly `count` characters fit: they are written, terminated, and counted.
  Printed exact = Print(6, u"%06.2f", 82.0);
  EXPECT_EQ(exact.result, 6);
  EXPECT_EQ(exact.text, u"082.00");
  EXPECT_TRUE(exact.guardIntact);

  // One character too many: -1, the first `count` characters, terminated right after.
  Printed over = Print(6, u"%06.2f", 1000.0);
  // "1000.00" has seven characters; the last is dropped and the terminator goes into cell 6, just
  // before the guard.
  EXPECT_EQ(over.result, -1);
  EXPECT_EQ(over.text, u"1000.0");
  EXPECT_TRUE(over.guardIntact);

  // Even a count of 0 writes a terminator, so a caller must provide count + 1 cells.
  Printed empty = Print(0, u"");
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.text, u"");
  EXPECT_EQ(Print(0, u"x").result, -1);
}

TEST(SnwPrintf, AboutTitleWithinOneHundredCharacters) {
  const std::u16string name94(94, u'n');  // "About " + 94 = 100 characters
  Printed fits = Print(100, u"About %s", name94.c_str());
  EXPECT_EQ(fits.result, 100);
  EXPECT_EQ(fits.text, u"About " + name94);

  const std::u16string name95(95, u'n');
  Printed over = Print(100, u"About %s", name95.c_str());
  // 6 + 95 = 101 characters, one over the bound.
  EXPECT_EQ(over.result, -1);
  EXPECT_EQ(over.text.size(), 100u);
  EXPECT_TRUE(over.guardIntact);
}

TEST(SnwPrintf, VaListFormForwardsArguments) {
  struct Forwarder {
    static int Call(WCHAR* buffer, std::size_t count, const WCHAR* format, ...) {
      va_list args;
      va_start(args, format);
      const int result = _vsnwprintf(buffer, count, format, args);
      va_end(args);
      return result;
    }
  };
  WCHAR buffer[32];
  // A bound of 31 leaves the last of the 32 cells for the terminator.
  EXPECT_EQ(Forwarder::Call(buffer, 31, u"%s=%d", u"x", 5), 3);
  EXPECT_EQ(std::u16string(buffer), u"x=5");
}

TEST(WideStrings, CompareAndLength) {
  EXPECT_EQ(wcslen(u""), 0u);
  EXPECT_EQ(wcslen(u"AppRunAfterWakeup"), 17u);
  EXPECT_EQ(wcscmp(u"AppRunAfterWakeup", u"AppRunAfterWakeup"), 0);
  EXPECT_LT(wcscmp(u"App", u"AppRun"), 0);
  EXPECT_GT(wcscmp(u"b", u"a"), 0);
  // Read as a signed 16-bit value 0xFFFF would be -1 and sort before 'a'.
  EXPECT_GT(wcscmp(u"\xFFFF", u"a"), 0);  // unsigned comparison
  EXPECT_EQ(wcsncmp(u"abcX", u"abcY", 3), 0);
  EXPECT_NE(wcsncmp(u"abcX", u"abcY", 4), 0);
  EXPECT_EQ(_wcsicmp(u"Setup.INI", u"setup.ini"), 0);
  // By plain code 'a' (97) sorts after 'B' (66); it comes first here because case is folded before
  // comparing.
  EXPECT_LT(_wcsicmp(u"a", u"B"), 0);
}

TEST(WideStrings, CopySearchAndDigits) {
  WCHAR buffer[8];
  EXPECT_EQ(wcscpy(buffer, u"abc"), buffer);
  EXPECT_EQ(std::u16string(buffer), u"abc");

  WCHAR padded[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
  wcsncpy(padded, u"ab", 5);
  // The copy pads with zeros up to its count of 5 and leaves cell 5 alone, so the last x survives.
  EXPECT_EQ(std::u16string(padded, 6), std::u16string(u"ab\0\0\0x", 6));
  wcsncpy(padded, u"abcdefgh", 3);  // no terminator when the source is longer
  EXPECT_EQ(padded[3], 0);          // left from the previous copy
  EXPECT_EQ(std::u16string(padded, 3), u"abc");

  const WCHAR* path = u"/opt/tw/bin/tonewise";
  EXPECT_EQ(wcsrchr(path, u'/'), path + 11);
  EXPECT_EQ(wcschr(path, u'/'), path);
  EXPECT_EQ(wcschr(path, u'\\'), nullptr);
  // The terminator counts as part of the string, so searching for zero finds the end instead of
  // returning null.
  EXPECT_EQ(wcschr(path, u'\0'), path + wcslen(path));

  EXPECT_TRUE(iswdigit(u'0'));
  EXPECT_TRUE(iswdigit(u'9'));
  EXPECT_FALSE(iswdigit(u'.'));
  EXPECT_FALSE(iswdigit(u'\x0661'));  // other scripts' digits are not digits here
}

}  // namespace
