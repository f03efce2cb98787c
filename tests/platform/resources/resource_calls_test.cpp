// The resource calls over the module compiled from tests/data/rc/test.rc: locating
// resources, their handles, and LoadString in all its forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "host/resources.h"
#include "platform/resources.h"
#include "test_support.h"

namespace {

using resources_test::ResourceBytes;

// Each test that passes this handle means the running program; the lookups are expected to treat a
// null instance the same way.
HINSTANCE Self() { return GetModuleHandle(nullptr); }

TEST(ModuleHandle, IsStableAndNotNullAndOnlyForTheProgram) {
  EXPECT_NE(GetModuleHandle(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandle(nullptr), GetModuleHandle(nullptr));
  // Any module name but the program's own has no handle here, so a lookup by name yields null
  // instead of falling back to the program.
  EXPECT_EQ(GetModuleHandle(u"other.dll"), nullptr);
}

// Every spelling must yield the identical handle, not just an equivalent one: null or explicit
// instance, number or "#number" string, wide or narrow. RT_DIALOG is type 5, hence "#5".
TEST(FindResource, AcceptsTheProgramInstanceNullAndNumberStrings) {
  const HRSRC byInstance = FindResource(Self(), MAKEINTRESOURCE(101), RT_DIALOG);
  ASSERT_NE(byInstance, nullptr);
  EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(101), RT_DIALOG), byInstance);
  EXPECT_EQ(FindResource(Self(), u"#101", u"#5"), byInstance);
  EXPECT_EQ(FindResource(Self(), MAKEINTRESOURCEA(101), RT_DIALOG), byInstance);
  EXPECT_EQ(FindResource(Self(), "#101", "#5"), byInstance);
}

TEST(FindResource, FailsForMissingNamedOrForeign) {
  // An arbitrary non-null value that is not the program's handle; it is only compared, so it need
  // not point at anything.
  const HINSTANCE foreign = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x5000));
  EXPECT_EQ(FindResource(Self(), MAKEINTRESOURCE(999), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResource(Self(), MAKEINTRESOURCE(101), RT_BITMAP), nullptr);
  EXPECT_EQ(FindResource(Self(), u"TUNER", RT_DIALOG), nullptr);
  // A "#" string must be all decimal digits and fit in 16 bits. "#" has no digits and "#1x" has a
  // stray letter; 70000 is above 65535 and must not wrap round to 4464.
  EXPECT_EQ(FindResource(Self(), u"#", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResource(Self(), u"#70000", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResource(Self(), u"#1x", RT_DIALOG), nullptr);
  EXPECT_EQ(FindResource(foreign, MAKEINTRESOURCE(101), RT_DIALOG), nullptr);
  // The cast picks the wide overload, since a bare nullptr would fit the narrow one equally well.
  EXPECT_EQ(FindResource(Self(), static_cast<LPCWSTR>(nullptr), RT_DIALOG), nullptr);
}

TEST(LoadResource, GivesTheBytesAndSize) {
  const HRSRC found = FindResource(Self(), MAKEINTRESOURCE(2), RT_BITMAP);
  ASSERT_NE(found, nullptr);
  const HGLOBAL loaded = LoadResource(Self(), found);
  ASSERT_NE(loaded, nullptr);
  const auto* data = static_cast<const std::uint8_t*>(LockResource(loaded));
  ASSERT_NE(data, nullptr);
  // 24-bit 3 x 2 bitmap: 40-byte header and two padded rows of 12 bytes.
  EXPECT_EQ(SizeofResource(Self(), found), 64u);
  // The resource starts at the bitmap info header, whose first field is its own size, 40, with the
  // low byte first.
  EXPECT_EQ(data[0], 40);
  // Readers may overlay structures with DWORD fields on the data, so it has to start on a 4-byte
  // boundary.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 4, 0u);
}

TEST(LoadResource, RefusesNullAndMadeUpHandles) {
  const HRSRC found = FindResource(Self(), MAKEINTRESOURCE(2), RT_BITMAP);
  ASSERT_NE(found, nullptr);
  // One byte past a genuine handle: being close to a valid address must not be enough to pass the
  // check.
  const auto shifted = reinterpret_cast<HRSRC>(reinterpret_cast<std::uintptr_t>(found) + 1);
  const auto madeUp = reinterpret_cast<HRSRC>(static_cast<std::uintptr_t>(0x10004));
  for (HRSRC bad : {HRSRC{}, shifted, madeUp}) {
    EXPECT_EQ(LoadResource(Self(), bad), nullptr);
    EXPECT_EQ(SizeofResource(Self(), bad), 0u);
    // Handles of both kinds are checked here too, so LockResource cannot simply hand its argument
    // back as a pointer.
    EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(bad)), nullptr);
  }
  const HINSTANCE foreign = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x5000));
  // The resource handle is valid this time, so the refusal can only come from the instance.
  EXPECT_EQ(LoadResource(foreign, found), nullptr);
  EXPECT_EQ(SizeofResource(foreign, found), 0u);
}

TEST(StringTable, BlocksHoldSixteenLengthPrefixedStrings) {
  // Block 1 holds strings 0 to 15: "Zero", "Setup", nothing at 2, then string 3.
  const std::vector<std::uint8_t> block = ResourceBytes(RT_STRING_ID, 1);
  // Each string is a length word followed by that many UTF-16 units, with no terminator. An empty
  // slot is a lone zero word, as for string 2, and the final 24 is the length of string 3.
  const std::vector<std::uint8_t> start = resources_test::Le()
                                              .W(4)
                                              .W(u'Z')
                                              .W(u'e')
                                              .W(u'r')
                                              .W(u'o')
                                              .W(5)
                                              .W(u'S')
                                              .W(u'e')
                                              .W(u't')
                                              .W(u'u')
                                              .W(u'p')
                                              .W(0)
                                              .W(24)
                                              .bytes;
  // Keeps the iterator range on the next line inside the block if the resource is missing or
  // short.
  ASSERT_GE(block.size(), start.size());
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin(), block.begin() + start.size()), start);
  // 16 length words plus the characters of the three strings: 4 + 5 + 24.
  EXPECT_EQ(block.size(), 2u * (16 + 4 + 5 + 24));
  // String 40014 lives in block 40014 / 16 + 1.
  EXPECT_FALSE(ResourceBytes(RT_STRING_ID, 40014 / 16 + 1).empty());
}

// The result counts UTF-16 units without the terminator, and the size argument counts units
// including it. Building a view from the bare buffer also proves that the terminator was written.
TEST(LoadStringWide, CopiesTerminatesAndTruncates) {
  WCHAR buffer[1024];
  EXPECT_EQ(LoadString(Self(), 1, buffer, 1024), 5);
  EXPECT_EQ(std::u16string_view(buffer), u"Setup");
  EXPECT_EQ(LoadString(nullptr, 0, buffer, 1024), 4);
  EXPECT_EQ(std::u16string_view(buffer), u"Zero");
  // Escapes are stored as single characters: 8 + 1 + 8 + 1 + 6 = 24.
  EXPECT_EQ(LoadString(Self(), 3, buffer, 1024), 24);
  EXPECT_EQ(std::u16string_view(buffer), u"Line one\nLine two\tTabbed");
  // 17 / 16 + 1 = 2 and 17 % 16 = 1, so this is the second slot of block 2 and shows that lookup
  // crosses block boundaries.
  EXPECT_EQ(LoadString(Self(), 17, buffer, 1024), 12);
  EXPECT_EQ(std::u16string_view(buffer), u"Second block");
  EXPECT_EQ(LoadString(Self(), 52, buffer, 1024), 21);
  EXPECT_EQ(std::u16string_view(buffer), u"Stimmgerät \"Tonewise\"");
  EXPECT_EQ(LoadString(Self(), 40020, buffer, 1024), 4);
  EXPECT_EQ(std::u16string_view(buffer), u"Done");

  // Prefilled so that a missing terminator would show. Three units hold two characters and the
  // terminator.
  WCHAR small[3] = {u'x', u'x', u'x'};
  EXPECT_EQ(LoadString(Self(), 1, small, 3), 2);
  EXPECT_EQ(std::u16string_view(small), u"Se");
  WCHAR one[1] = {u'x'};
  // A single unit has room for the terminator alone, so nothing is copied, yet the buffer must
  // still be cleared.
  EXPECT_EQ(LoadString(Self(), 1, one, 1), 0);
  EXPECT_EQ(one[0], 0);
}

TEST(LoadStringWide, MissingStringsGiveZeroAndAnEmptyBuffer) {
  const HINSTANCE foreign = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x5000));
  // 2: empty slot of an existing block; 999: no block; 70000: beyond any block id.
  for (UINT id : {2u, 999u, 70000u}) {
    // The first unit starts as 'x', so reading 0 afterwards proves that the failing call wrote the
    // terminator.
    WCHAR buffer[8] = {u'x'};
    EXPECT_EQ(LoadString(Self(), id, buffer, 8), 0) << id;
    EXPECT_EQ(buffer[0], 0) << id;
  }
  WCHAR buffer[8] = {u'x'};
  // String 1 exists in the program, so only the instance can cause this failure.
  EXPECT_EQ(LoadString(foreign, 1, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(LoadStringWide, ZeroBufferGivesAReadOnlyPointerAndTheLength) {
  LPCWSTR text = nullptr;
  // With size 0 the buffer argument is really the address of a pointer, which receives the
  // location of the stored text; hence the cast.
  const int length = LoadString(Self(), 52, reinterpret_cast<LPWSTR>(&text), 0);
  ASSERT_EQ(length, 21);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string_view(text, 21), u"Stimmgerät \"Tonewise\"");
  // The stored text is not terminated: the word after it is the next string's length.
  EXPECT_EQ(text[21], 8);  // string 53: "Clef ", the clef's two units, "!"
  // The word before the text is its own length, which shows that the pointer leads into the string
  // block and not to a copy.
  EXPECT_EQ(text[-1], 21);

  // Starts non-null so that the call has to overwrite it when the string is missing.
  LPCWSTR missing = u"stale";
  EXPECT_EQ(LoadString(Self(), 2, reinterpret_cast<LPWSTR>(&missing), 0), 0);
  EXPECT_EQ(missing, nullptr);
}

TEST(LoadStringNarrow, ConvertsToUtf8WithoutSplittingACharacter) {
  char buffer[64];
  EXPECT_EQ(LoadString(Self(), 1, buffer, 64), 5);
  EXPECT_STREQ(buffer, "Setup");
  // The wide form counts 21 units; the umlaut takes two bytes in UTF-8, which makes 22.
  EXPECT_EQ(LoadString(Self(), 52, buffer, 64), 22);
  EXPECT_STREQ(buffer, "Stimmger\xC3\xA4t \"Tonewise\"");
  // The clef is a surrogate pair in UTF-16 and one four-byte sequence in UTF-8: 5 + 4 + 1 = 10.
  EXPECT_EQ(LoadString(Self(), 53, buffer, 64), 10);
  EXPECT_STREQ(buffer, "Clef \xF0\x9D\x84\x9E!");

  // "Stimmger" fills 8 of 9 bytes; the two bytes of the next character do not fit.
  EXPECT_EQ(LoadString(Self(), 52, buffer, 10), 8);
  EXPECT_STREQ(buffer, "Stimmger");
  // Seven bytes are usable; "Clef " takes five and the clef needs four more, so it is left out
  // whole.
  EXPECT_EQ(LoadString(Self(), 53, buffer, 8), 5);
  EXPECT_STREQ(buffer, "Clef ");

  buffer[0] = 'x';
  EXPECT_EQ(LoadString(Self(), 999, buffer, 64), 0);
  EXPECT_EQ(buffer[0], '\0');
  // The narrow form has no pointer-returning mode: size 0 just gives 0.
  EXPECT_EQ(LoadString(Self(), 1, buffer, 0), 0);
}

TEST(FindString, ViewsTheStoredText) {
  // 40014 / 16 + 1 = 2501 with remainder 14, so the text comes from slot 14 of block 2501.
  EXPECT_EQ(platform::resources::FindString(40014), u"About");
  EXPECT_TRUE(platform::resources::FindString(2).empty());
  // The largest id would need block 0x10000000, which does not fit a 16-bit resource id and must
  // not be cut down to one that does.
  EXPECT_TRUE(platform::resources::FindString(0xFFFFFFFFu).empty());
}

}  // namespace
