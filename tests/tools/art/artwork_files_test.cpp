// The generated artwork: sizes, depths, palettes and cells as the display, the headers and
// the shell use them, read back from the files by a reader of our own; then the same files
// through the resource compiler and the host's loaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/drawing.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadArt(const std::string& name) {
  std::ifstream in(std::string(TW_ART_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Le16(const Bytes& b, std::size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
std::uint32_t Le32(const Bytes& b, std::size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kDarkGreen = 0x008000;
constexpr std::uint32_t kTeal = 0x008080;

// A bitmap file as its headers say it is, with its pixels as 0xRRGGBB, top row first.
struct Bmp {
  int width = 0;
  int height = 0;
  int bits = 0;
  std::vector<std::uint32_t> palette;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Only what the artwork may be: uncompressed, bottom-up, 4, 8 or 24 bits, 40-byte header.
::testing::AssertionResult ReadBmp(const Bytes& file, Bmp& bmp) {
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
    return ::testing::AssertionFailure() << "not a bitmap file";
  }
  if (Le32(file, 2) != file.size()) return ::testing::AssertionFailure() << "file size field";
  if (Le32(file, 14) != 40) return ::testing::AssertionFailure() << "info header size";
  bmp.width = static_cast<std::int32_t>(Le32(file, 18));
  bmp.height = static_cast<std::int32_t>(Le32(file, 22));
  bmp.bits = static_cast<int>(Le16(file, 28));
  if (Le16(file, 26) != 1 || Le32(file, 30) != 0 || bmp.width <= 0 || bmp.height <= 0) {
    return ::testing::AssertionFailure() << "planes, compression or size";
  }
  if (bmp.bits != 4 && bmp.bits != 8 && bmp.bits != 24) {
    return ::testing::AssertionFailure() << bmp.bits << " bits per pixel";
  }
  std::size_t colours = Le32(file, 46);
  if (bmp.bits <= 8 && colours == 0) colours = std::size_t{1} << bmp.bits;
  for (std::size_t i = 0; i < colours; ++i)
    bmp.palette.push_back(Le32(file, 54 + 4 * i) & 0xFFFFFF);
  const std::size_t offset = Le32(file, 10);
  const std::size_t stride = (static_cast<std::size_t>(bmp.width) * bmp.bits + 31) / 32 * 4;
  if (offset < 54 + 4 * colours || offset + stride * bmp.height > file.size()) {
    return ::testing::AssertionFailure() << "pixel data outside the file";
  }
  bmp.pixels.assign(static_cast<std::size_t>(bmp.width) * bmp.height, 0);
  for (int y = 0; y < bmp.height; ++y) {
    const std::size_t row = offset + stride * static_cast<std::size_t>(bmp.height - 1 - y);
    for (int x = 0; x < bmp.width; ++x) {
      std::uint32_t p = 0;
      if (bmp.bits == 24) {
        p = file[row + 3 * x] | (file[row + 3 * x + 1] << 8) | (file[row + 3 * x + 2] << 16);
      } else {
        const unsigned index =
            bmp.bits == 8 ? file[row + x] : (file[row + x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF;
        if (index >= bmp.palette.size()) return ::testing::AssertionFailure() << "index";
        p = bmp.palette[index];
      }
      bmp.pixels[static_cast<std::size_t>(y) * bmp.width + x] = p;
    }
  }
  return ::testing::AssertionSuccess();
}

// One cell of a strip, as its own rows of 0xRRGGBB.
std::vector<std::uint32_t> Cell(const Bmp& bmp, int cellWidth, int index) {
  std::vector<std::uint32_t> cell;
  for (int y = 0; y < bmp.height; ++y) {
    for (int x = 0; x < cellWidth; ++x) cell.push_back(bmp.At(index * cellWidth + x, y));
  }
  return cell;
}

struct Strip {
  const char* file;
  int width;
  int height;
  int cells;
  int cellWidth;
};

// The display's strips: the display cuts cells at width div 7 or div 10, so the small
// digits' eleventh cell (the decimal point) must be exactly that wide too.
constexpr Strip kDisplayStrips[] = {
    {"guitar.bmp", 10, 20, 1, 10},          {"letters.bmp", 168, 28, 7, 24},
    {"octave_digits.bmp", 120, 18, 10, 12}, {"sharp.bmp", 13, 18, 1, 13},
    {"small_digits.bmp", 66, 9, 11, 6},
};

TEST(DisplayStrips, AreFourBitStandardPaletteInExactlyTheThreeGreens) {
  // The 16 standard colours in their usual order.
  const std::vector<std::uint32_t> standard = {
      0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
      0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  for (const Strip& strip : kDisplayStrips) {
    SCOPED_TRACE(strip.file);
    Bmp bmp;
    ASSERT_TRUE(ReadBmp(ReadArt(strip.file), bmp));
    EXPECT_EQ(bmp.width, strip.width);
    EXPECT_EQ(bmp.height, strip.height);
    EXPECT_EQ(bmp.bits, 4);
    EXPECT_EQ(bmp.palette, standard);
    EXPECT_EQ(strip.cells * strip.cellWidth, bmp.width);
    std::set<std::uint32_t> used(bmp.pixels.begin(), bmp.pixels.end());
    EXPECT_EQ(used, (std::set<std::uint32_t>{kBlack, kGreen, kDarkGreen}));

    // Every cell is drawn, and no two cells of a strip are the same picture.
    std::set<std::vector<std::uint32_t>> seen;
    for (int i = 0; i < strip.cells; ++i) {
      const auto cell = Cell(bmp, strip.cellWidth, i);
      EXPECT_EQ(std::count(cell.begin(), cell.end(), kGreen) > 0, true) << "cell " << i;
      EXPECT_TRUE(seen.insert(cell).second) << "cell " << i << " repeats an earlier one";
    }
  }
}

TEST(DisplayStrips, DecimalPointIsATwoByTwoDotAtTheBottomOfTheEleventhCell) {
  Bmp bmp;
  ASSERT_TRUE(ReadBmp(ReadArt("small_digits.bmp"), bmp));
  const auto cell = Cell(bmp, 6, 10);
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 6; ++x) {
      if (cell[static_cast<std::size_t>(y) * 6 + x] != kBlack) lit.emplace_back(x, y);
    }
  }
  ASSERT_EQ(lit.size(), 4u);
  EXPECT_EQ(lit[0].second, 7);  // rows 7 and 8: the bottom two rows
  EXPECT_EQ(lit[2].second, 8);
  EXPECT_EQ(lit[1].first, lit[0].first + 1);
  EXPECT_EQ(lit[2].first, lit[0].first);
  for (auto [x, y] : lit) EXPECT_EQ(cell[static_cast<std::size_t>(y) * 6 + x], kGreen);
}

TEST(HeaderButtons, AreTwoImagesOfEighteenWithTheMaskColourAroundThem) {
  for (const char* file : {"off.bmp", "on.bmp", "ok.bmp", "quit.bmp"}) {
    SCOPED_TRACE(file);
    Bmp bmp;
    ASSERT_TRUE(ReadBmp(ReadArt(file), bmp));
    EXPECT_EQ(bmp.width, 36);
    EXPECT_EQ(bmp.height, 18);
    const auto normal = Cell(bmp, 18, 0);
    const auto pressed = Cell(bmp, 18, 1);
    EXPECT_NE(normal, pressed);
    for (const auto* image : {&normal, &pressed}) {
      // Corners masked out, the middle solid: the button shows as a rounded square.
      EXPECT_EQ((*image)[0], kTeal);
      EXPECT_EQ((*image)[17], kTeal);
      EXPECT_EQ((*image)[17 * 18], kTeal);
      EXPECT_EQ((*image)[17 * 18 + 17], kTeal);
      EXPECT_NE((*image)[9 * 18 + 9], kTeal);
    }
  }
}

TEST(Logos, HaveTheSizesTheirStaticsTake) {
  struct Logo {
    const char* file;
    int width;
    int height;
  };
  for (Logo logo : {Logo{"logo.bmp", 94, 45}, Logo{"logo_small.bmp", 37, 16}}) {
    SCOPED_TRACE(logo.file);
    Bmp bmp;
    ASSERT_TRUE(ReadBmp(ReadArt(logo.file), bmp));
    EXPECT_EQ(bmp.width, logo.width);
    EXPECT_EQ(bmp.height, logo.height);
    std::set<std::uint32_t> used(bmp.pixels.begin(), bmp.pixels.end());
    EXPECT_GT(used.size(), 2u);
  }
}

TEST(ProgramIcon, HoldsSixteenThirtyTwoAndFortyEightWithAlphaAndMask) {
  const Bytes file = ReadArt("tuner.ico");
  ASSERT_GE(file.size(), 6u);
  EXPECT_EQ(Le16(file, 0), 0u);
  EXPECT_EQ(Le16(file, 2), 1u);
  ASSERT_EQ(Le16(file, 4), 3u);
  std::set<int> sizes;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const int n = file.at(entry);
    SCOPED_TRACE(n);
    sizes.insert(n);
    EXPECT_EQ(file.at(entry + 1), n);
    EXPECT_EQ(Le16(file, entry + 6), 32u);
    const std::size_t size = Le32(file, entry + 8);
    const std::size_t at = Le32(file, entry + 12);
    const std::size_t maskStride = (static_cast<std::size_t>(n) + 31) / 32 * 4;
    ASSERT_EQ(size, 40 + 4u * n * n + maskStride * n);
    ASSERT_LE(at + size, file.size());
    EXPECT_EQ(Le32(file, at), 40u);
    EXPECT_EQ(Le32(file, at + 4), static_cast<std::uint32_t>(n));
    EXPECT_EQ(Le32(file, at + 8), static_cast<std::uint32_t>(2 * n));  // colour and mask rows
    EXPECT_EQ(Le16(file, at + 14), 32u);

    // Bottom-up rows: the first stored pixel is the bottom-left corner, which the rounded
    // tile leaves clear (alpha 0, mask bit set); the middle is opaque with its bit clear.
    const std::size_t pixels = at + 40;
    const std::size_t mask = pixels + 4u * n * n;
    EXPECT_EQ(file[pixels + 3], 0);
    EXPECT_EQ(file[mask] & 0x80, 0x80);
    const std::size_t middle = static_cast<std::size_t>(n / 2) * n + n / 2;
    EXPECT_EQ(file[pixels + 4 * middle + 3], 0xFF);
    EXPECT_EQ(file[mask + (n / 2) * maskStride + (n / 2) / 8] & (0x80 >> ((n / 2) % 8)), 0);
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 32, 48}));
}

// The desktop's copy of the icon: a PNG of the largest image with its alpha channel.
TEST(ProgramIcon, DesktopCopyIsAFortyEightPixelPngWithAlpha) {
  const Bytes png = ReadArt("tonewise.png");
  ASSERT_GE(png.size(), 33u);
  const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
  };
  EXPECT_EQ(be32(16), 48u);  // width
  EXPECT_EQ(be32(20), 48u);  // height
  EXPECT_EQ(png[24], 8);     // bits per channel
  EXPECT_EQ(png[25], 6);     // colour type: RGB with alpha
}

// Through the resources compiled from artwork.rc.

HINSTANCE Self() { return GetModuleHandle(nullptr); }

TEST(ThroughTheHost, BitmapsLoadAtTheirSizesWithExactColours) {
  struct Expected {
    WORD id;
    int width;
    int height;
  };
  for (Expected e : {Expected{104, 36, 18}, Expected{105, 36, 18}, Expected{117, 10, 20},
                     Expected{118, 36, 18}, Expected{119, 36, 18}, Expected{123, 168, 28},
                     Expected{125, 120, 18}, Expected{126, 13, 18}, Expected{127, 94, 45},
                     Expected{128, 66, 9}, Expected{129, 37, 16}}) {
    SCOPED_TRACE(e.id);
    HBITMAP bitmap = LoadBitmap(Self(), MAKEINTRESOURCE(e.id));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObject(bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, e.width);
    EXPECT_EQ(bm.bmHeight, e.height);
    DeleteObject(bitmap);
  }

  // The display copies cells out of a memory DC: what it reads there is what the file holds.
  Bmp file;
  ASSERT_TRUE(ReadBmp(ReadArt("letters.bmp"), file));
  HBITMAP letters = LoadBitmap(Self(), MAKEINTRESOURCE(123));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, letters);
  int mismatches = 0;
  for (int y = 0; y < file.height; ++y) {
    for (int x = 0; x < file.width; ++x) {
      const std::uint32_t p = file.At(x, y);
      if (GetPixel(dc, x, y) != RGB(p >> 16, (p >> 8) & 0xFF, p & 0xFF)) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(letters);
}

TEST(ThroughTheHost, ButtonStripsCutIntoTwoImagesWhoseCornersAreTransparent) {
  for (WORD id : {104, 105, 118, 119}) {
    SCOPED_TRACE(id);
    HIMAGELIST list =
        ImageList_LoadImage(Self(), MAKEINTRESOURCE(id), 18, 0, RGB(0, 128, 128), IMAGE_BITMAP, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    int cx = 0, cy = 0;
    EXPECT_EQ(ImageList_GetIconSize(list, &cx, &cy), TRUE);
    EXPECT_EQ(cx, 18);
    EXPECT_EQ(cy, 18);

    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateCompatibleBitmap(dc, 18, 18);
    HGDIOBJ old = SelectObject(dc, canvas);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    for (int image : {0, 1}) {
      RECT all{0, 0, 18, 18};
      FillRect(dc, &all, white);
      EXPECT_EQ(ImageList_Draw(list, image, dc, 0, 0, ILD_NORMAL), TRUE);
      EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
      EXPECT_EQ(GetPixel(dc, 17, 17), RGB(255, 255, 255));
      EXPECT_NE(GetPixel(dc, 1, 9), RGB(255, 255, 255));  // the edge of the square
    }
    DeleteObject(white);
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ImageList_Destroy(list);
  }
}

TEST(ThroughTheHost, IconComesInEachSizeOfTheGroup) {
  for (int n : {16, 32, 48}) {
    SCOPED_TRACE(n);
    HICON icon = static_cast<HICON>(LoadImage(Self(), MAKEINTRESOURCE(102), IMAGE_ICON, n, n, 0));
    ASSERT_NE(icon, nullptr);
    platform::Surface argb;
    ASSERT_TRUE(platform::drawing::IconImage(icon, &argb));
    EXPECT_EQ(argb.width, n);
    EXPECT_EQ(argb.height, n);
    EXPECT_EQ(argb.At(0, 0) >> 24, 0u);             // a clear corner
    EXPECT_EQ(argb.At(n / 2, n / 2) >> 24, 0xFFu);  // an opaque middle
    DestroyIcon(icon);
  }
}

}  // namespace
