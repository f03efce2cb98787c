// Text: line layout, placement in the rectangle, background, weight, metrics, and text
// without any font file.
#include <gtest/gtest.h>

#include <png.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "canvas.h"
#include "host/drawing.h"
#include "platform/gdi.h"
#include "text_layout.h"

namespace {

using drawing_test::Canvas;
using drawing_test::InkBounds;
using platform::drawing::LayoutText;

// Every character one pixel wide, so the expected lines can be read off the text.
std::vector<std::u32string> Lines(std::u32string_view text, UINT format, int width) {
  std::vector<std::u32string> out;
  // Only each line's text is kept here, so the width and underline that LayoutText also returns go
  // unchecked by the tests built on this helper.
  for (const auto& line : LayoutText(text, format, width, [](char32_t) { return 1; })) {
    out.push_back(line.text);
  }
  return out;
}

TEST(TextLayout, BreaksOnlyAtLineBreaksUnlessAskedToWrap) {
  using V = std::vector<std::u32string>;
  // The text is 7 wide against a limit of 3, yet stays whole, because without DT_WORDBREAK the
  // width has no say.
  EXPECT_EQ(Lines(U"one two", 0, 3), V{U"one two"});
  // "\r\n" has to count as one break; taken as two, it would leave an empty line between "two" and
  // "three".
  EXPECT_EQ(Lines(U"one\ntwo\r\nthree\rfour", 0, 100), (V{U"one", U"two", U"three", U"four"}));
  // A break at the very end opens one more, empty line.
  EXPECT_EQ(Lines(U"a\n\nb\n", 0, 100), (V{U"a", U"", U"b", U""}));
  EXPECT_EQ(Lines(U"one\ntwo", DT_SINGLELINE, 100), V{U"onetwo"});
  // Empty text gives no lines at all, not one empty line, so a caller must not take the first line
  // unchecked.
  EXPECT_EQ(Lines(U"", 0, 100), V{});
}

TEST(TextLayout, WordBreakFillsEachLineAndDropsSpacesAtTheBreak) {
  using V = std::vector<std::u32string>;
  // "aa bb" is exactly 5 wide and still fits, so the limit is inclusive; at 4, in the next check,
  // the same words part.
  EXPECT_EQ(Lines(U"aa bb cc", DT_WORDBREAK, 5), (V{U"aa bb", U"cc"}));
  EXPECT_EQ(Lines(U"aa bb cc", DT_WORDBREAK, 4), (V{U"aa", U"bb", U"cc"}));
  EXPECT_EQ(Lines(U"aa   bb", DT_WORDBREAK, 3), (V{U"aa", U"bb"}));
  // A word longer than the line is not split; it overflows on a line of its own.
  EXPECT_EQ(Lines(U"x abcdefgh ij", DT_WORDBREAK, 4), (V{U"x", U"abcdefgh", U"ij"}));
  EXPECT_EQ(Lines(U"aa bb\ncc dd", DT_WORDBREAK, 4), (V{U"aa", U"bb", U"cc", U"dd"}));
  // A single line does not wrap.
  EXPECT_EQ(Lines(U"aa bb cc", DT_WORDBREAK | DT_SINGLELINE, 4), V{U"aa bb cc"});
}

TEST(TextLayout, PrefixMarksUnderlineTheNextCharacter) {
  // Two pixels per character tell a width apart from a character count. Taking front() needs at
  // least one line, so the texts passed in must not be empty.
  auto one = [](std::u32string_view text, UINT format) {
    return LayoutText(text, format, 100, [](char32_t) { return 2; }).front();
  };
  const auto options = one(U"&Options", 0);
  EXPECT_EQ(options.text, U"Options");
  // The underline is an index into the text after the markers are removed, so 0 is the "O"; -1
  // means that nothing is underlined.
  EXPECT_EQ(options.underline, 0);
  // Seven characters of 2 pixels make 14; had the marker been measured too, it would be 16.
  EXPECT_EQ(options.width, 14);
  EXPECT_EQ(one(U"Salt && Pepper", 0).text, U"Salt & Pepper");
  EXPECT_EQ(one(U"Salt && Pepper", 0).underline, -1);
  EXPECT_EQ(one(U"a&b", DT_NOPREFIX).text, U"a&b");
  // A marker with no character after it is dropped.
  EXPECT_EQ(one(U"ab&", 0).text, U"ab");
}

LOGFONT Tahoma(LONG height, LONG weight = 0) {
  LOGFONT font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  const char16_t face[] = u"Tahoma";
  // sizeof counts the terminating zero as well, so the copied name ends properly.
  std::memcpy(font.lfFaceName, face, sizeof(face));
  return font;
}

// A canvas with a font selected, drawing black on white.
struct TextCanvas : Canvas {
  TextCanvas(int w, int h, const LOGFONT& description) : Canvas(w, h) {
    font = CreateFontIndirect(&description);
    // SelectObject hands back the font that was selected before, which the destructor needs.
    oldFont = SelectObject(dc, font);
  }
  ~TextCanvas() {
    // The old font goes back first, so that the new one is no longer selected when it is deleted.
    // The Canvas base is destroyed after this body, so its dc still exists here.
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  HFONT font;
  HGDIOBJ oldFont;
};

TEST(Text, AlignmentPlacesTheInkInTheRectangle) {
  const RECT box{10, 5, 190, 30};
  struct Case {
    UINT format;
    const char* name;
  };
  for (Case c : {Case{DT_LEFT, "left"}, Case{DT_CENTER, "centre"}, Case{DT_RIGHT, "right"}}) {
    TextCanvas canvas(200, 40, Tahoma(13));
    SetBkMode(canvas.dc, TRANSPARENT);
    // DrawText takes a rectangle it may change, so it gets a copy and the checks compare against
    // the untouched box.
    RECT r = box;
    EXPECT_GT(DrawText(canvas.dc, u"Welcome", -1, &r, c.format | DT_SINGLELINE), 0) << c.name;
    const RECT ink = InkBounds(canvas.Pixels(), RGB(255, 255, 255));
    // Without ink the bounds are empty and the placement checks below would say nothing, so the
    // test stops here.
    ASSERT_GT(ink.right, ink.left) << c.name;
    EXPECT_GE(ink.left, box.left) << c.name;
    EXPECT_LE(ink.right, box.right) << c.name;
    EXPECT_GE(ink.top, box.top) << c.name;
    if (c.format == DT_LEFT) {
      EXPECT_LE(ink.left, box.left + 2);
    } else if (c.format == DT_RIGHT) {
      EXPECT_GE(ink.right, box.right - 2);
    } else {
      // The middle of the box is (10 + 190) / 2 = 100; the slack allows for blank edges around the
      // glyphs.
      EXPECT_NEAR((ink.left + ink.right) / 2.0, 100.0, 2.0);
    }
  }
}

TEST(Text, VerticalPlacementOfASingleLine) {
  const RECT box{0, 0, 120, 60};
  // Each call draws on a fresh canvas, so the ink of one placement cannot widen the bounds of the
  // next.
  auto inkOf = [&](UINT format) {
    TextCanvas canvas(120, 60, Tahoma(13));
    RECT r = box;
    DrawText(canvas.dc, u"Tuner", -1, &r, format | DT_SINGLELINE);
    return InkBounds(canvas.Pixels(), RGB(255, 255, 255));
  };
  const RECT top = inkOf(DT_TOP);
  const RECT middle = inkOf(DT_VCENTER);
  const RECT bottom = inkOf(DT_BOTTOM);
  EXPECT_LE(top.top, 4);
  EXPECT_NEAR((middle.top + middle.bottom) / 2.0, 30.0, 3.0);
  // A 13-pixel cell at the bottom covers rows 47 to 59. "Tuner" has no descenders, so its ink may
  // end a few rows above 60.
  EXPECT_GE(bottom.bottom, 52);
  EXPECT_LE(bottom.bottom, 60);
}

TEST(Text, ClippedToTheRectangle) {
  TextCanvas canvas(200, 40, Tahoma(13));
  // The background mode is left at its default, opaque, so yellow fills whatever part of the
  // rectangle the text covers. The bounds then equal the clip exactly instead of depending on
  // glyph shapes.
  SetBkColor(canvas.dc, RGB(255, 255, 0));
  RECT r{20, 10, 50, 16};  // narrower and lower than the text
  DrawText(canvas.dc, u"A long line of text", -1, &r, 0);
  const RECT ink = InkBounds(canvas.Pixels(), RGB(255, 255, 255));
  EXPECT_EQ(ink.left, 20);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.right, 50);
  EXPECT_EQ(ink.bottom, 16);
}

TEST(Text, OpaqueModeFillsTheTextBackgroundTransparentModeDoesNot) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    TextCanvas canvas(100, 30, Tahoma(13));
    SetBkMode(canvas.dc, mode);
    // Both setters return the previous colour, which here shows the defaults of a new canvas:
    // white background, black text.
    EXPECT_EQ(SetBkColor(canvas.dc, RGB(255, 255, 0)), RGB(255, 255, 255));
    EXPECT_EQ(SetTextColor(canvas.dc, RGB(0, 0, 201)), RGB(0, 0, 0));
    RECT r{5, 5, 95, 25};
    DrawText(canvas.dc, u"On", -1, &r, 0);
    int yellow = 0, blue = 0;
    for (std::uint32_t p : canvas.Pixels().pixels) {
      // Surface pixels are 0xRRGGBB, so yellow is 0xFFFF00 here, while RGB() puts red in the
      // lowest byte.
      yellow += p == 0xFFFF00;
      // Compares blue with red: pure text gives 201 > 0 + 50 and counts, while white (255 against
      // 305) and yellow (0 against 305) do not. Smoothed glyph edges count only where the text
      // colour dominates.
      blue += (p & 0xFF) > ((p >> 16) & 0xFF) + 50;  // mostly text colour
    }
    EXPECT_GT(blue, 0) << mode;
    if (mode == OPAQUE) {
      EXPECT_GT(yellow, 40);
      EXPECT_EQ(canvas.At(5, 5), RGB(255, 255, 0));  // the box starts at the corner
    } else {
      EXPECT_EQ(yellow, 0);
    }
  }
}

// Total darkness of the ink.
long InkMass(const platform::Surface& s) {
  long mass = 0;
  // Reads the lowest byte, blue, alone: white adds 0 and black 255. That measures darkness only
  // for grey shades, as with black text on white.
  for (std::uint32_t p : s.pixels) mass += 255 - static_cast<long>(p & 0xFF);
  return mass;
}

TEST(Text, TheTitleWeightIsVisiblyHeavier) {
  long mass[2] = {};
  int i = 0;
  for (LONG weight : {LONG{0}, FW_EXTRABOLD}) {
    TextCanvas canvas(200, 20, Tahoma(13, weight));
    RECT r{0, 0, 200, 20};
    DrawText(canvas.dc, u"Tonewise Tuner", -1, &r, DT_NOPREFIX);
    mass[i++] = InkMass(canvas.Pixels());
  }
  EXPECT_GT(mass[0], 0);
  // The bold text must carry over 20 percent more ink than the default weight, so a stray pixel of
  // difference is not enough.
  EXPECT_GT(mass[1], mass[0] * 12 / 10);
}

TEST(Text, PositiveHeightIsTheCellHeight) {
  TextCanvas canvas(10, 10, Tahoma(13, FW_EXTRABOLD));
  TEXTMETRIC tm{};
  ASSERT_EQ(GetTextMetrics(canvas.dc, &tm), TRUE);
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 13);
  EXPECT_GT(tm.tmAscent, tm.tmDescent);
  EXPECT_EQ(tm.tmWeight, FW_EXTRABOLD);
  SIZE size{};
  ASSERT_EQ(GetTextExtentPoint32(canvas.dc, u"Welcome", 7, &size), TRUE);
  EXPECT_EQ(size.cy, 13);
  EXPECT_GT(size.cx, 7 * 4);
  EXPECT_LT(size.cx, 7 * 13);
  SIZE empty{};
  ASSERT_EQ(GetTextExtentPoint32(canvas.dc, u"", 0, &empty), TRUE);
  EXPECT_EQ(empty.cx, 0);
}

TEST(Text, SystemFontSuitsDialogUnits) {
  // No font is selected into this DC, so the metrics are those of the default font.
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRIC tm{};
  ASSERT_EQ(GetTextMetrics(dc, &tm), TRUE);
  // Tahoma with 12-pixel characters: a 14-pixel cell, characters about 6 pixels wide.
  EXPECT_GE(tm.tmHeight, 13);
  EXPECT_LE(tm.tmHeight, 16);
  EXPECT_GE(tm.tmAveCharWidth, 5);
  EXPECT_LE(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  DeleteDC(dc);
}

TEST(Text, CalcRectMeasuresWrappedTextWithoutDrawing) {
  TextCanvas canvas(200, 100, Tahoma(13));
  // The rectangle starts with no height; DT_CALCRECT sets the bottom from the wrapped lines, and
  // only the width of 60 limits them.
  RECT r{10, 10, 70, 10};
  const int height =
      DrawText(canvas.dc, u"Version 1.0 of the tuner", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  // Whole lines of the 13-pixel cell, with no extra spacing between them.
  EXPECT_EQ(height % 13, 0);
  EXPECT_GE(height, 2 * 13);
  EXPECT_EQ(r.bottom, 10 + height);
  EXPECT_EQ(r.left, 10);
  EXPECT_LE(r.right, 70);
  EXPECT_EQ(InkBounds(canvas.Pixels(), RGB(255, 255, 255)).right, 0);  // nothing drawn

  // Drawn, the lines stay inside the width and go down as far as measured.
  RECT area{10, 10, 70, 100};
  EXPECT_EQ(DrawText(canvas.dc, u"Version 1.0 of the tuner", -1, &area, DT_WORDBREAK), height);
  const RECT ink = InkBounds(canvas.Pixels(), RGB(255, 255, 255));
  EXPECT_LE(ink.right, 70);
  // Ink must reach into the last measured line: for three lines, height 39, it ends below 36 and
  // no lower than 49.
  EXPECT_GT(ink.bottom, 10 + height - 13);
  EXPECT_LE(ink.bottom, 10 + height);
}

TEST(Text, LengthLimitsTheText) {
  TextCanvas a(100, 20, Tahoma(13));
  TextCanvas b(100, 20, Tahoma(13));
  RECT r{0, 0, 100, 20};
  DrawText(a.dc, u"Tuner", 2, &r, 0);
  DrawText(b.dc, u"Tu", -1, &r, 0);
  // Whole pixel buffers are compared, so the counted and the zero-terminated text must match in
  // placement as well as in shape.
  EXPECT_EQ(a.Pixels().pixels, b.Pixels().pixels);
}

TEST(Text, WithoutAnyFontFileNothingCrashesAndSizesAreEstimated) {
  const auto missing = std::filesystem::temp_directory_path() / "tonewise-no-fonts-here";
  // The font directories are shared by the whole program, so they are put back at the end or later
  // tests would find no fonts. The checks in between are EXPECTs, which do not return early and
  // skip that.
  platform::drawing::SetFontDirectories({missing.string()});
  {
    TextCanvas canvas(100, 20, Tahoma(13));
    SetBkMode(canvas.dc, TRANSPARENT);
    RECT r{0, 0, 100, 20};
    // The line height is still reported although no glyph can be drawn.
    EXPECT_EQ(DrawText(canvas.dc, u"Welcome", -1, &r, 0), 13);
    EXPECT_EQ(InkBounds(canvas.Pixels(), RGB(255, 255, 255)).right, 0);
    SIZE size{};
    EXPECT_EQ(GetTextExtentPoint32(canvas.dc, u"Welcome", 7, &size), TRUE);
    EXPECT_GT(size.cx, 7 * 3);
    EXPECT_EQ(size.cy, 13);
    TEXTMETRIC tm{};
    EXPECT_EQ(GetTextMetrics(canvas.dc, &tm), TRUE);
    EXPECT_GT(tm.tmAveCharWidth, 0);
  }
  platform::drawing::SetFontDirectories(platform::drawing::DefaultFontDirectories());
}

TEST(Png, SavedPixelsReadBack) {
  platform::Surface s(3, 2);
  s.At(0, 0) = 0xFF0000;
  s.At(1, 0) = 0x00FF00;
  s.At(2, 0) = 0x0000FF;
  // Three different channel values reveal swapped channels, and the 3 by 2 size reveals swapped
  // dimensions.
  s.At(0, 1) = 0x123456;
  s.At(1, 1) = 0xFFFFFF;
  s.At(2, 1) = 0x000000;
  const auto path = std::filesystem::temp_directory_path() / "tonewise-drawing-test.png";
  ASSERT_TRUE(platform::drawing::SavePng(s, path.string()));

  png_image image;
  // libpng's simplified API requires a zeroed structure with the version set before reading
  // begins.
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.string().c_str()), 0);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // The format is chosen before the buffer is sized, since PNG_IMAGE_SIZE depends on it: 3 * 2
  // pixels of 3 bytes make 18.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, so pixel i starts at byte 3 * i.
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  for (int i = 0; i < 6; ++i) {
    const std::uint32_t p = s.pixels[i];
    EXPECT_EQ(rgb[3 * i], (p >> 16) & 0xFF);
    EXPECT_EQ(rgb[3 * i + 1], (p >> 8) & 0xFF);
    EXPECT_EQ(rgb[3 * i + 2], p & 0xFF);
  }
  std::filesystem::remove(path);
  EXPECT_FALSE(platform::drawing::SavePng(s, "/nonexistent-folder/x.png"));
  // A surface without pixels is refused, even under a path that was writable before.
  EXPECT_FALSE(platform::drawing::SavePng(platform::Surface(), path.string()));
}

// A picture appears whole under its name or not at all: it is written under a hidden name
// and renamed, so a link planted under the name is replaced, not written through, and
// nothing is left beside it.
TEST(Png, ReplacesWhatStandsUnderTheNameAndLeavesNothingBeside) {
  namespace fs = std::filesystem;
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
  char pattern[] = "/tmp/tonewise-png-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const fs::path target = folder / "victim.txt";
  {
    std::FILE* f = std::fopen(target.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("keep", f);
    std::fclose(f);
  }
  fs::create_symlink(target, folder / "shot.png");
  // A mask of 027 takes write from the group and everything from others, turning 0666 into 0640,
  // the permissions expected below. The mask belongs to the whole process, so it is restored after
  // saving.
  const mode_t old = umask(027);
  ASSERT_TRUE(platform::drawing::SavePng(platform::Surface(2, 2), (folder / "shot.png").string()));
  umask(old);

  EXPECT_FALSE(fs::is_symlink(folder / "shot.png"));
  // Still the 4 bytes of "keep", so the save did not go through the link.
  EXPECT_EQ(fs::file_size(target), 4u);
  EXPECT_EQ(fs::status(folder / "shot.png").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) entries += entry.exists() ? 1 : 0;
  EXPECT_EQ(entries, 2);  // the picture and the file the link named
  fs::remove_all(folder);
}

}  // namespace
