// The binary formats the compiler writes, checked byte by byte where the layout is the
// point, and read back through the format readers the other areas use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/resource_formats.h"
#include "platform/resources.h"
#include "test_support.h"

namespace {

using platform::resources::DialogTemplate;
using platform::resources::GroupIconEntry;
using resources_test::Le;
using resources_test::ReadFixture;
using resources_test::ResourceBytes;

// Reads a little-endian 32-bit value, so 28 00 00 00 in hex gives 40. It does no bounds check:
// callers first make sure that at + 3 lies inside the vector.
std::uint32_t Dword(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    bytes[at + 3] << 24);
}

TEST(DialogTemplate, LayoutIsByteExact) {
  // Header and font end at byte 40, already a multiple of four, so the first control follows at
  // once. That control takes 18 + 4 + 6 + 2 = 30 bytes and needs one zero word to reach the next
  // boundary at 72. The second takes 28 and ends the template at 100. A class or text starting
  // with 0xFFFF is a number; otherwise it is a terminated string.
  const std::vector<std::uint8_t> expected = Le().D(0x40000040)
                                                 .D(0)
                                                 .W(2)
                                                 .W(0)
                                                 .W(0)
                                                 .W(135)
                                                 .W(177)  // style, ex style, items, rect
                                                 .W(0)
                                                 .W(0)
                                                 .W(0)  // no menu, class, title
                                                 .W(9)
                                                 .S(u"Tahoma")  // font: 40 bytes so far
                                                 .D(0x50010000)
                                                 .D(0)
                                                 .W(7)
                                                 .W(7)
                                                 .W(18)
                                                 .W(14)
                                                 .W(1001)  // "On" button
                                                 .W(0xFFFF)
                                                 .W(0x0080)
                                                 .S(u"On")
                                                 .W(0)  // BUTTON atom, text, no data
                                                 .W(0)  // to the next DWORD
                                                 .D(0x5000000E)
                                                 .D(0)
                                                 .W(99)
                                                 .W(147)
                                                 .W(29)
                                                 .W(14)
                                                 .W(1020)
                                                 .W(0xFFFF)
                                                 .W(0x0082)
                                                 .W(0xFFFF)
                                                 .W(129)
                                                 .W(0)  // STATIC atom, bitmap 129
                                                 .bytes;
  EXPECT_EQ(ResourceBytes(RT_DIALOG_ID, 200), expected);
}

// Covers controls with predefined and named classes, with text given as a string or a number, and
// with a negative coordinate, all read from one compiled dialog.
TEST(DialogTemplate, ReadsHeaderFontAndEveryControlForm) {
  const std::vector<std::uint8_t> bytes = ResourceBytes(RT_DIALOG_ID, 101);
  DialogTemplate dialog;
  ASSERT_TRUE(platform::resources::ParseDialogTemplate(bytes.data(), bytes.size(), dialog));
  EXPECT_EQ(dialog.style, 0x40C00040u);  // WS_CHILD | DS_SETFONT, and WS_CAPTION from CAPTION
  EXPECT_EQ(dialog.exStyle, 0u);
  EXPECT_EQ(dialog.cx, 135);
  EXPECT_EQ(dialog.cy, 177);
  // An absent menu reads as an empty name, not as ordinal 0.
  EXPECT_FALSE(dialog.menu.isOrdinal);
  EXPECT_TRUE(dialog.menu.name.empty());
  EXPECT_EQ(dialog.title, u"Tuner");
  EXPECT_TRUE(dialog.hasFont);
  EXPECT_EQ(dialog.pointSize, 9);
  EXPECT_EQ(dialog.faceName, u"Tahoma");

  // One row per control. A zero atom or ordinal means that the string beside it is the one that
  // counts, and the loop derives the expected isOrdinal flags from that.
  struct Expected {
    WORD id;
    WORD atom;  // 0: named class
    std::u16string className;
    std::u16string text;
    WORD ordinal;  // text as a resource number when non-zero
    DWORD style;
    short x, y, cx, cy;
  };
  // Rows follow the order of the controls in the template, since they are matched by index. Id
  // 0xFFFF is -1 stored in a WORD, the usual id of a static control that is never looked up. The
  // -3 in the last row shows that coordinates are read as signed.
  const Expected expected[] = {
      {1001, 0x80, u"", u"On", 0, 0x50010000, 7, 7, 18, 14},
      {1003, 0x82, u"", u"", 0, 0x50020000, 46, 7, 52, 12},
      {1005, 0, u"TwTunerDisplay", u"Display", 0, 0x50000000, 7, 56, 121, 44},
      {1016, 0, u"msctls_progress32", u"Progress1", 0, 0x50800000, 36, 111, 92, 8},
      {1017, 0, u"msctls_trackbar32", u"Slider1", 0, 0x50010005, 32, 120, 96, 18},
      {1018, 0x82, u"", u"Level:", 0, 0x50020002, 7, 111, 25, 8},
      {1019, 0x82, u"", u"Web", 0, 0x50020001, 7, 59, 121, 8},
      {0xFFFF, 0x82, u"", u"", 102, 0x50000003, 7, 28, 20, 20},
      {1007, 0x85, u"", u"", 0, 0x50210102, 7, 34, 110, 30},
      {1, 0x80, u"", u"OK", 0, 0x50000001, 80, 150, 40, 14},
      {1030, 0x81, u"", u"", 0, 0x50810000, -3, 160, 50, 12},
  };
  // Must stop the test on a mismatch, because the loop indexes the expected rows by the number of
  // parsed items.
  ASSERT_EQ(dialog.items.size(), std::size(expected));
  for (std::size_t i = 0; i < dialog.items.size(); ++i) {
    const auto& item = dialog.items[i];
    const Expected& want = expected[i];
    // Names the control by its id in any failure below, as the row index would say little.
    SCOPED_TRACE("control " + std::to_string(want.id));
    EXPECT_EQ(item.id, want.id);
    EXPECT_EQ(item.style, want.style);
    EXPECT_EQ(item.exStyle, 0u);
    EXPECT_EQ(item.x, want.x);
    EXPECT_EQ(item.y, want.y);
    EXPECT_EQ(item.cx, want.cx);
    EXPECT_EQ(item.cy, want.cy);
    EXPECT_EQ(item.windowClass.isOrdinal, want.atom != 0);
    // The unused half must be left at its default: ordinal 0 for a named class and an empty name
    // for a numbered one.
    EXPECT_EQ(item.windowClass.ordinal, want.atom);
    EXPECT_EQ(item.windowClass.name, want.className);
    EXPECT_EQ(item.text.isOrdinal, want.ordinal != 0);
    EXPECT_EQ(item.text.ordinal, want.ordinal);
    EXPECT_EQ(item.text.name, want.text);
    EXPECT_TRUE(item.creationData.empty());
  }
  EXPECT_EQ(platform::resources::PredefinedClassName(0x85), u"COMBOBOX");
  // Predefined classes run from 0x80 to 0x85, so 0x86 is the first value past the end and gives an
  // empty name.
  EXPECT_TRUE(platform::resources::PredefinedClassName(0x86).empty());
}

// Cuts the template at each possible length, so every field the reader takes must be checked
// against the size first. Even dropping the very last byte has to be noticed.
TEST(DialogTemplate, RefusesEveryTruncation) {
  const std::vector<std::uint8_t> bytes = ResourceBytes(RT_DIALOG_ID, 101);
  // Without this an absent resource would make the loop run zero times and the test pass without
  // checking anything.
  ASSERT_FALSE(bytes.empty());
  DialogTemplate dialog;
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_FALSE(platform::resources::ParseDialogTemplate(bytes.data(), size, dialog)) << size;
  }
  // A null pointer is refused even when the size claims there is data.
  EXPECT_FALSE(platform::resources::ParseDialogTemplate(nullptr, 100, dialog));
}

TEST(DialogTemplate, ReadsMenuClassAndCreationData) {
  // Hand-made: menu by ordinal, class by name, no font; one item with two bytes of data.
  const std::vector<std::uint8_t> bytes = Le().D(0x80000000)
                                              .D(0)
                                              .W(1)
                                              .W(1)
                                              .W(2)
                                              .W(3)
                                              .W(4)
                                              .W(0xFFFF)
                                              .W(7)
                                              .S(u"Cls")
                                              .S(u"Hid")
                                              .B({0, 0})  // 38 bytes, padded to 40
                                              .D(0x50000000)
                                              .D(0x200)
                                              .W(1)
                                              .W(2)
                                              .W(3)
                                              .W(4)
                                              .W(9)
                                              .S(u"X")
                                              .W(0xFFFF)
                                              .W(5)
                                              .W(4)
                                              .B({0xAB, 0xCD})
                                              .bytes;
  DialogTemplate dialog;
  ASSERT_TRUE(platform::resources::ParseDialogTemplate(bytes.data(), bytes.size(), dialog));
  // The style is 0x80000000 without the DS_SETFONT bit 0x40, so no point size or face name follows
  // the title. A reader that expected them would take the padding and the first control for a
  // font.
  EXPECT_FALSE(dialog.hasFont);
  EXPECT_TRUE(dialog.menu.isOrdinal);
  EXPECT_EQ(dialog.menu.ordinal, 7);
  EXPECT_EQ(dialog.windowClass.name, u"Cls");
  EXPECT_EQ(dialog.title, u"Hid");
  ASSERT_EQ(dialog.items.size(), 1u);
  EXPECT_EQ(dialog.items[0].exStyle, 0x200u);
  EXPECT_EQ(dialog.items[0].windowClass.name, u"X");
  // The text is 0xFFFF followed by 5, a resource number, so it arrives as an ordinal.
  EXPECT_EQ(dialog.items[0].text.ordinal, 5);
  // The count word before the data is 4 because it includes its own two bytes; only the remaining
  // two are handed on.
  EXPECT_EQ(dialog.items[0].creationData, (std::vector<BYTE>{0xAB, 0xCD}));
}

// On disk an entry is four words: flags, key, command and a zero filler. Bit 0x80 in the flags
// marks the last entry and is the only sign of where the table ends.
TEST(Accelerators, EntriesAreEightBytesWithTheLastMarked) {
  const std::vector<std::uint8_t> bytes = ResourceBytes(RT_ACCELERATOR_ID, 119);
  ASSERT_EQ(bytes.size(), 7u * 8);
  // The virtual-key code of a digit or capital letter equals its character code, so '1' can be
  // written directly.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8),
            Le().W(FVIRTKEY | FCONTROL).W('1').W(40026).W(0).bytes);
  // The raw entry carries 0x80, while the parsed row for command 40103 below expects flags 0: the
  // reader strips the end mark.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 8, bytes.end()),
            Le().W(0x80).W(0x41).W(40103).W(0).bytes);

  std::vector<ACCEL> table;
  ASSERT_TRUE(platform::resources::ParseAccelerators(bytes.data(), bytes.size(), table));
  struct Expected {
    BYTE flags;
    WORD key;
    WORD cmd;
  };
  // Rows without FVIRTKEY hold character codes, so key 2 is the control character Ctrl+B, whereas
  // 0x70 in the row with FSHIFT is the virtual key F1. FNOINVERT must survive parsing although it
  // does not affect which key matches.
  const Expected expected[] = {
      {FVIRTKEY | FCONTROL, '1', 40026},
      {FVIRTKEY | FCONTROL, 'A', 40008},
      {FVIRTKEY | FCONTROL, 'Q', 57665},
      {FVIRTKEY | FSHIFT, 0x70, 40100},
      {0, 2, 40101},
      {FVIRTKEY | FALT | FNOINVERT, 'Q', 40102},
      {0, 'A', 40103},
  };
  // Guards the indexing of the expected rows in the loop.
  ASSERT_EQ(table.size(), std::size(expected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].fVirt, expected[i].flags) << i;
    EXPECT_EQ(table[i].key, expected[i].key) << i;
    EXPECT_EQ(table[i].cmd, expected[i].cmd) << i;
  }
}

// The end mark and the byte count have to agree: the marked entry must be the one that finishes
// the data exactly.
TEST(Accelerators, RefusesTablesWithoutAProperEnd) {
  std::vector<ACCEL> table;
  // A single whole entry with flags 1 and no 0x80, so the data runs out before any end mark.
  const std::vector<std::uint8_t> unmarked = Le().W(1).W('A').W(1).W(0).bytes;
  // The first entry is marked last with 0x81, yet eight more bytes follow.
  const std::vector<std::uint8_t> afterLast =
      Le().W(0x81).W('A').W(1).W(0).W(1).W('B').W(2).W(0).bytes;
  // Marked as last but only six bytes long, lacking the filler word.
  const std::vector<std::uint8_t> partial = Le().W(0x81).W('A').W(1).bytes;
  EXPECT_FALSE(platform::resources::ParseAccelerators(unmarked.data(), unmarked.size(), table));
  EXPECT_FALSE(platform::resources::ParseAccelerators(afterLast.data(), afterLast.size(), table));
  EXPECT_FALSE(platform::resources::ParseAccelerators(partial.data(), partial.size(), table));
  // An empty table has no entry that could carry the mark, so it is refused too.
  EXPECT_FALSE(platform::resources::ParseAccelerators(nullptr, 0, table));
}

TEST(Bitmaps, AreTheFileWithoutItsFileHeader) {
  for (const auto& [id, name] : {std::pair<WORD, const char*>{1, "four_bit.bmp"},
                                 std::pair<WORD, const char*>{2, "true_colour.bmp"}}) {
    const std::vector<std::uint8_t> file = ReadFixture(name);
    // ReadFixture gives an empty vector when the file cannot be opened. Stopping here reports that
    // and keeps the step of 14 bytes, the size of the file header, within the data.
    ASSERT_GT(file.size(), 14u) << name;
    EXPECT_EQ(ResourceBytes(RT_BITMAP_ID, id),
              std::vector<std::uint8_t>(file.begin() + 14, file.end()))
        << name;
  }
  const std::vector<std::uint8_t> fourBit = ResourceBytes(RT_BITMAP_ID, 1);
  // Five pixels of 4 bits are 20 bits, or 3 bytes, padded to 4 per row. The sum is 40 + 64 + 12 =
  // 116.
  ASSERT_EQ(fourBit.size(), 40u + 16 * 4 + 3 * 4);  // header, palette, three 4-byte rows
  // Offset 4 of the info header is the width and offset 14 the bits per pixel.
  EXPECT_EQ(Dword(fourBit, 4), 5u);
  EXPECT_EQ(fourBit[14], 4);
}

// A bitmap resource has no file header and so no pixel offset; readers find the pixels straight
// after the header and palette. A gap copied along would shift every pixel.
TEST(Bitmaps, AGapBeforeThePixelsIsDropped) {
  // The file has two filler bytes between its header (ending at 54) and its pixels (56).
  const std::vector<std::uint8_t> file = ReadFixture("gap_true_colour.bmp");
  // 54 bytes of headers, 2 of filler and 24 of pixels.
  ASSERT_EQ(file.size(), 80u);
  // Offset 10 of the file header says where the pixels start. Checking it proves that the fixture
  // really has the gap.
  ASSERT_EQ(Dword(file, 10), 56u);
  // Header bytes 14 to 53, then everything from 56 on, which gives 40 + 24 = 64 bytes.
  std::vector<std::uint8_t> expected(file.begin() + 14, file.begin() + 54);
  expected.insert(expected.end(), file.begin() + 56, file.end());
  EXPECT_EQ(ResourceBytes(RT_BITMAP_ID, 3), expected);
}

// An icon becomes one group resource plus a separate RT_ICON resource per image. The group holds
// only descriptions, and the id in each entry is the link to the pixels.
TEST(Icons, GroupListsEachImageUnderItsOwnId) {
  const std::vector<std::uint8_t> group = ResourceBytes(RT_GROUP_ICON_ID, 102);
  std::vector<GroupIconEntry> entries;
  ASSERT_TRUE(platform::resources::ParseGroupIcon(group.data(), group.size(), entries));
  ASSERT_EQ(entries.size(), 2u);
  // A group entry is 14 bytes and a file entry 16, because the file's 4-byte image offset is
  // replaced by a 2-byte resource id.
  EXPECT_EQ(group.size(), 6u + 2 * 14);

  // The icon file's own directory says where each image lies.
  const std::vector<std::uint8_t> file = ReadFixture("two_sizes.ico");
  // Makes sure that both directory entries are present before Dword reads from them unchecked.
  ASSERT_GE(file.size(), 6u + 2 * 16);
  // Images must keep the order of the file: 16 pixels first, then 32.
  for (std::size_t i = 0; i < 2; ++i) {
    const int size = i == 0 ? 16 : 32;
    SCOPED_TRACE(size);
    // Within a 16-byte directory entry the length is at 8 and the offset at 12. For the second
    // image that means bytes 30 and 34 of the file.
    const std::size_t length = Dword(file, 6 + 16 * i + 8);
    const std::size_t offset = Dword(file, 6 + 16 * i + 12);
    EXPECT_EQ(entries[i].width, size);
    EXPECT_EQ(entries[i].height, size);
    EXPECT_EQ(entries[i].colorCount, 16);
    // The second image's directory entry leaves these 0; they come from its header.
    EXPECT_EQ(entries[i].planes, 1);
    EXPECT_EQ(entries[i].bitCount, 4);
    EXPECT_EQ(entries[i].bytesInRes, length);
    // Each image must be stored unchanged under the id its group entry names.
    EXPECT_EQ(
        ResourceBytes(RT_ICON_ID, entries[i].id),
        std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                  file.begin() + static_cast<std::ptrdiff_t>(offset + length)));
  }
  // With a shared id, one of the two images could not be reached.
  EXPECT_NE(entries[0].id, entries[1].id);
}

// Each input breaks one rule of the header, while what follows it is well formed.
TEST(Icons, GroupReaderRefusesBadHeaders) {
  std::vector<GroupIconEntry> entries;
  // Type 2 marks a cursor group; an icon group has type 1. The entry itself is complete.
  const std::vector<std::uint8_t> cursor =
      Le().W(0).W(2).W(1).B({16, 16, 0, 0}).W(1).W(4).D(10).W(1).bytes;
  // The type is right but the count is zero, so there would be no image to choose.
  const std::vector<std::uint8_t> empty = Le().W(0).W(1).W(0).bytes;
  // The count promises two entries, which need 6 + 28 = 34 bytes, but only 20 are there.
  const std::vector<std::uint8_t> cut =
      Le().W(0).W(1).W(2).B({16, 16, 0, 0}).W(1).W(4).D(10).W(1).bytes;
  EXPECT_FALSE(platform::resources::ParseGroupIcon(cursor.data(), cursor.size(), entries));
  EXPECT_FALSE(platform::resources::ParseGroupIcon(empty.data(), empty.size(), entries));
  EXPECT_FALSE(platform::resources::ParseGroupIcon(cut.data(), cut.size(), entries));
}

TEST(RcData, NumbersAreWordsLongNumbersDwordsAndStringsUnterminated) {
  // Nine plain numbers give nine words, 18 bytes, with no count or padding around them.
  EXPECT_EQ(ResourceBytes(RT_RCDATA_ID, 100),
            Le().W(100).W(1).W(0xFFFE).W(1).W(4).W(16).W(40020).W(0).W(0).bytes);
  // The long number is stored low byte first. The narrow "ab" takes one byte per character and the
  // wide 'c' two, and the next value follows directly since no terminator is added.
  EXPECT_EQ(ResourceBytes(RT_RCDATA_ID, 102),
            Le().D(0x12345678).B({'a', 'b'}).W(u'c').W(11).W(0xFFFF).W(0xF0).bytes);
}

TEST(Menu, IsAStandardTemplateWithEndMarks) {
  // A popup entry (0x10) has no id word, just flags and text, and its items follow at once. Flag
  // 0x80 ends the current level: on "Options" it closes the "Tools" popup, on "Done" the menu
  // itself. The entry with zero flags, zero id and empty text is a separator. "Options" is also
  // checked (0x08) and greyed (0x01).
  const std::vector<std::uint8_t> expected = Le().W(0)
                                                 .W(0)
                                                 .W(0x10)
                                                 .S(u"Tools")
                                                 .W(0)
                                                 .W(40008)
                                                 .S(u"About")
                                                 .W(0)
                                                 .W(0)
                                                 .S(u"")
                                                 .W(0x80 | 0x08 | 0x01)
                                                 .W(40002)
                                                 .S(u"Options")
                                                 .W(0x80)
                                                 .W(1)
                                                 .S(u"Done")
                                                 .bytes;
  EXPECT_EQ(ResourceBytes(RT_MENU_ID, 100), expected);
}

}  // namespace
