// Bitmap resources, icons and image lists: decoding, picking, transparency.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "dib.h"
#include "host/drawing.h"
#include "host/resources.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rows = std::vector<std::vector<std::uint32_t>>;  // top row first

// The standard 16-colour palette, as 0x00RRGGBB.
const std::vector<std::uint32_t> kVga16 = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Builds bitmap and icon resources byte by byte and checks what the decoder, the resource loaders,
// the image lists and the icon picker make of them. The Put helpers write little-endian values,
// PackRow turns pixel values into a stored row, and MakeDib and MakeIconImage assemble whole
// pictures from those rows. The Dib tests pass the bytes straight to DecodeDib. The Resources
// tests register them in a module table first and then load them by id, so the bytes must stay
// alive until the table is unregistered.
void Put16(Bytes& b, std::uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void Put32(Bytes& b, std::uint32_t v) {
  // The lowest byte goes first, so a colour 0x00RRGGBB lands in memory as B, G, R, 0.
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}

// One stored row: palette indices packed high bits first, or B G R (A) bytes; padded to 4.
Bytes PackRow(const std::vector<std::uint32_t>& row, int bpp) {
  Bytes out;
  if (bpp <= 8) {
    unsigned acc = 0;
    int used = 0;
    for (std::uint32_t v : row) {
      // Pixels enter from the right, so the first one ends up in the highest bits. At 4 bits the
      // indices 10, 2, 0, 10, 15 give A2 and 0A, with the 15 left over for the step after the
      // loop.
      acc = (acc << bpp) | v;
      used += bpp;
      if (used == 8) {
        out.push_back(static_cast<std::uint8_t>(acc));
        acc = 0;
        used = 0;
      }
    }
    // A part-filled byte is shifted up so its pixels sit in the high bits: the left-over 15
    // becomes F0. The row then gets one zero byte and is stored as A2 0A F0 00.
    if (used > 0) out.push_back(static_cast<std::uint8_t>(acc << (8 - used)));
  } else {
    for (std::uint32_t v : row) {
      // The value is 0x00RRGGBB, so taking the low byte first yields blue, green, red. At 24 bits
      // the top byte is dropped.
      out.push_back(v & 0xFF);
      out.push_back((v >> 8) & 0xFF);
      out.push_back((v >> 16) & 0xFF);
      if (bpp == 32) out.push_back(v >> 24);
    }
  }
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

// A packed DIB as a bitmap resource holds it; `headerHeight` lets icons give twice the height.
Bytes MakeDib(int bpp, const std::vector<std::uint32_t>& palette, const Rows& rows,
              bool topDown = false, int headerHeight = 0) {
  // The first row sets the width for the whole picture, so there must be at least one row and all
  // rows need the same length.
  const int width = static_cast<int>(rows.front().size());
  const int height = static_cast<int>(rows.size());
  Bytes b;
  // The header takes 40 bytes and its field order matters to DamagedBytesGiveNoPicture, which
  // patches the width at byte 4, the depth at byte 14 and the compression at byte 16.
  Put32(b, 40);
  Put32(b, width);
  // A negative height marks the rows as top-down; the cast keeps its two's complement bits, so -2
  // is stored as FE FF FF FF. A headerHeight of 0 means the real row count, and top-down pictures
  // ignore it.
  Put32(b, static_cast<std::uint32_t>(topDown ? -height : (headerHeight ? headerHeight : height)));
  Put16(b, 1);
  Put16(b, bpp);
  Put32(b, 0);  // uncompressed
  Put32(b, 0);
  Put32(b, 2835);
  Put32(b, 2835);
  // Pictures of 24 and 32 bits pass an empty palette, which writes 0 here and puts the pixels
  // right after the header.
  Put32(b, static_cast<std::uint32_t>(palette.size()));
  Put32(b, 0);
  for (std::uint32_t c : palette) Put32(b, c);  // B G R 0 in memory order
  for (int i = 0; i < height; ++i) {
    // `rows` has the top row first, so a bottom-up picture is written from the last row back to
    // the first.
    const auto& row = rows[topDown ? i : height - 1 - i];
    const Bytes packed = PackRow(row, bpp);
    b.insert(b.end(), packed.begin(), packed.end());
  }
  return b;
}

// An icon image: colour rows, then the AND mask ('x' = transparent), both bottom-up.
Bytes MakeIconImage(int bpp, const std::vector<std::uint32_t>& palette, const Rows& colours,
                    const std::vector<std::string>& mask) {
  // The header announces twice the height because the colour rows and the mask rows are counted
  // together: 32 for a 16 pixel icon.
  Bytes b = MakeDib(bpp, palette, colours, false, 2 * static_cast<int>(colours.size()));
  // The mask is walked from its last row, which matches the bottom-up order MakeDib used for the
  // colours.
  for (int i = static_cast<int>(mask.size()) - 1; i >= 0; --i) {
    std::vector<std::uint32_t> bits;
    for (char c : mask[i]) bits.push_back(c == 'x' ? 1 : 0);
    // The mask is a picture of one bit per pixel with the same padding: 16 pixels fill two bytes
    // and are padded to four.
    const Bytes packed = PackRow(bits, 1);
    b.insert(b.end(), packed.begin(), packed.end());
  }
  return b;
}

// Writes a six-byte header holding the image count, then 14 bytes per image. One number serves as
// width and height and has to fit in a byte. The depth is given as 4 bits for each image, whatever
// the image itself holds, so a group built here tells its images apart by size and id.
Bytes MakeIconGroup(const std::vector<std::pair<int, std::uint16_t>>& sizesAndIds) {
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, static_cast<std::uint16_t>(sizesAndIds.size()));
  for (auto [size, id] : sizesAndIds) {
    b.push_back(static_cast<std::uint8_t>(size));
    b.push_back(static_cast<std::uint8_t>(size));
    b.push_back(16);
    b.push_back(0);
    Put16(b, 1);
    Put16(b, 4);
    Put32(b, 0);
    Put16(b, id);
  }
  return b;
}

Rows Filled(int w, int h, std::uint32_t v) { return Rows(h, std::vector<std::uint32_t>(w, v)); }

// The sizes are asserted first because the loops index `expected` by the surface's own dimensions.
// The top byte is masked off, so these checks cover colour and say nothing about alpha.
void ExpectPixels(const platform::Surface& s, const Rows& expected) {
  ASSERT_EQ(s.height, static_cast<int>(expected.size()));
  ASSERT_EQ(s.width, static_cast<int>(expected.front().size()));
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      EXPECT_EQ(s.At(x, y) & 0xFFFFFF, expected[y][x]) << "at " << x << "," << y;
}

// The artwork's own kind of picture: 4 bits per pixel, 16 colours, an odd width so the rows
// are padded and the last byte is half used.
TEST(Dib, FourBitPictureKeepsItsPaletteColoursExactly) {
  // These are palette indices, top row first: 10 is pure green, 2 dark green, 15 white. Five of
  // them need two and a half bytes, stored as four.
  const Rows indices = {{10, 2, 0, 10, 15}, {0, 0, 10, 2, 6}, {15, 2, 10, 0, 9}};
  const Bytes dib = MakeDib(4, kVga16, indices);
  const platform::Surface s = platform::drawing::DecodeDib(dib.data(), dib.size());
  ExpectPixels(s, {{0x00FF00, 0x008000, 0x000000, 0x00FF00, 0xFFFFFF},
                   {0x000000, 0x000000, 0x00FF00, 0x008000, 0x008080},
                   {0xFFFFFF, 0x008000, 0x00FF00, 0x000000, 0xFF0000}});
}

TEST(Dib, EveryDepthAndRowOrderDecodes) {
  // 1 bit, 9 wide: the row crosses a byte boundary.
  {
    const Rows bits = {{1, 0, 1, 0, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 0, 0, 1, 0}};
    const Bytes dib = MakeDib(1, {0x102030, 0xA0B0C0}, bits);
    Rows expected;
    // The expected colours are looked up from the same bits, so the decoder has to take the ninth
    // pixel from the top bit of the second byte.
    for (const auto& row : bits) {
      expected.emplace_back();
      for (auto v : row) expected.back().push_back(v ? 0xA0B0C0 : 0x102030);
    }
    ExpectPixels(platform::drawing::DecodeDib(dib.data(), dib.size()), expected);
  }
  // 8 bits, top-down.
  {
    std::vector<std::uint32_t> palette(256);
    // Entry i is the grey with i in all three channels, so index 128 must come out as 0x808080.
    for (int i = 0; i < 256; ++i) palette[i] = 0x010101u * i;
    const Bytes dib = MakeDib(8, palette, {{0, 1, 255}, {128, 7, 3}}, true);
    ExpectPixels(platform::drawing::DecodeDib(dib.data(), dib.size()),
                 {{0x000000, 0x010101, 0xFFFFFF}, {0x808080, 0x070707, 0x030303}});
  }
  // 24 bits, 3 wide: 9 bytes of pixels and 3 of padding per row.
  {
    const Rows colours = {{0x123456, 0xABCDEF, 0x00FF00}, {0xFF0000, 0x0000FF, 0x808000}};
    const Bytes dib = MakeDib(24, {}, colours);
    ExpectPixels(platform::drawing::DecodeDib(dib.data(), dib.size()), colours);
  }
  // 32 bits: the alpha byte is not part of a bitmap's colour.
  {
    // The two pixels have alpha 255 and 0. The second must keep its full colour instead of turning
    // black or vanishing.
    const Bytes dib = MakeDib(32, {}, {{0xFF123456, 0x00ABCDEF}});
    ExpectPixels(platform::drawing::DecodeDib(dib.data(), dib.size()), {{0x123456, 0xABCDEF}});
  }
}

TEST(Dib, DamagedBytesGiveNoPicture) {
  // The undamaged picture takes 40 bytes of header, 64 of palette and 3 rows of 4 bytes, 116 in
  // all. Each case below changes a copy of it, and a width of 0 is how the decoder reports
  // failure.
  const Bytes good = MakeDib(4, kVga16, Filled(5, 3, 1));
  auto decode = [](const Bytes& b) { return platform::drawing::DecodeDib(b.data(), b.size()); };
  EXPECT_EQ(decode(Bytes(good.begin(), good.end() - 1)).width, 0);  // a row cut short
  // Thirty bytes end inside the 40-byte header.
  EXPECT_EQ(decode(Bytes(good.begin(), good.begin() + 30)).width, 0);
  Bytes badDepth = good;
  badDepth[14] = 3;
  EXPECT_EQ(decode(badDepth).width, 0);
  Bytes compressed = good;
  compressed[16] = 2;  // run-length encoded
  EXPECT_EQ(decode(compressed).width, 0);
  Bytes zeroWidth = good;
  // The width is 5, so clearing its lowest byte makes the whole field zero.
  zeroWidth[4] = 0;
  EXPECT_EQ(decode(zeroWidth).width, 0);
  EXPECT_EQ(platform::drawing::DecodeDib(nullptr, 0).width, 0);
}

// Resources registered for the tests below. The module table must outlive its use.
struct TestModule {
  Bytes artwork = MakeDib(4, kVga16, {{10, 2, 0}, {0, 10, 2}});
  // Two 3 x 2 images; 6 = (0, 128, 128) is the transparent colour.
  Bytes strip = MakeDib(4, kVga16, {{6, 9, 6, 12, 6, 12}, {9, 6, 9, 6, 12, 6}});
  // The group has a 16 and a 32 pixel image.
  Bytes group = MakeIconGroup({{16, 201}, {32, 202}});
  // All pixels are palette index 9, red, and the mask hides the left eight columns.
  Bytes icon16 =
      MakeIconImage(4, kVga16, Filled(16, 16, 9), std::vector<std::string>(16, "xxxxxxxx........"));
  // The mask hides nothing here; the transparency comes from the alpha byte 0x80 in each pixel.
  Bytes icon32 = MakeIconImage(32, {}, Filled(32, 32, 0x800000FF),
                               std::vector<std::string>(32, std::string(32, '.')));
  // The entries hold raw pointers into the byte vectors above, so those vectors must not be
  // changed or moved once the table is filled.
  std::vector<platform::resources::Entry> entries;

  TestModule() {
    entries = {{RT_BITMAP_ID, 117, artwork.data(), artwork.size()},
               {RT_BITMAP_ID, 118, strip.data(), strip.size()},
               {RT_GROUP_ICON_ID, 102, group.data(), group.size()},
               {RT_ICON_ID, 201, icon16.data(), icon16.size()},
               {RT_ICON_ID, 202, icon32.data(), icon32.size()}};
    platform::resources::RegisterModule(entries.data(), entries.size());
  }
  // The table is unregistered in the destructor body, which runs before the members and the bytes
  // they own are destroyed.
  ~TestModule() { platform::resources::RegisterModule(nullptr, 0); }
};

TEST(Resources, LoadBitmapGivesTheArtworkWithExactColours) {
  TestModule module;
  HINSTANCE instance = GetModuleHandle(nullptr);
  HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(117));
  ASSERT_NE(bitmap, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  // Through a memory DC, the way the display copies its cells.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The top row holds the indices 10, 2 and 0, so this also shows that the bottom-up rows were
  // turned the right way round.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 128, 0));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);

  EXPECT_EQ(LoadBitmap(instance, MAKEINTRESOURCE(999)), nullptr);
  EXPECT_EQ(LoadBitmap(instance, MAKEINTRESOURCE(102)), nullptr);  // an icon, not a bitmap
  HANDLE viaLoadImage = LoadImage(instance, MAKEINTRESOURCE(117), IMAGE_BITMAP, 0, 0, 0);
  EXPECT_NE(viaLoadImage, nullptr);
  // The handle from LoadImage belongs to the caller just like the one from LoadBitmap and is
  // released in the same way.
  DeleteObject(static_cast<HBITMAP>(viaLoadImage));
}

TEST(Resources, ImageListMaskColourIsTransparentAndNothingElse) {
  TestModule module;
  // The strip is six pixels wide and one image takes three, which gives two images. Their height
  // of 2 comes from the bitmap, as no height is passed.
  HIMAGELIST list = ImageList_LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(118), 3, 0,
                                        RGB(0, 128, 128), IMAGE_BITMAP, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  int cx = 0, cy = 0;
  EXPECT_EQ(ImageList_GetIconSize(list, &cx, &cy), TRUE);
  EXPECT_EQ(cx, 3);
  EXPECT_EQ(cy, 2);

  drawing_test::Canvas canvas(5, 3, RGB(255, 255, 255));
  // Image 1 is columns 3 to 5 of the strip: 12, 6, 12 over 6, 12, 6. Drawn at (1, 1), the blue
  // pixels land where the map shows 'b'. The mask colour has its own letter, so a pixel of it
  // drawn by mistake would show as 'm'.
  EXPECT_EQ(ImageList_Draw(list, 1, canvas.dc, 1, 1, ILD_NORMAL), TRUE);
  const std::map<COLORREF, char> legend = {{RGB(255, 255, 255), '.'},
                                           {RGB(0, 0, 255), 'b'},
                                           {RGB(255, 0, 0), 'r'},
                                           {RGB(0, 128, 128), 'm'}};
  EXPECT_EQ(drawing_test::PixelMap(canvas.Pixels(), legend),
            (std::vector<std::string>{".....", ".b.b.", "..b.."}));
  // Valid indices are 0 and 1, so the image count itself is already out of range.
  EXPECT_EQ(ImageList_Draw(list, 2, canvas.dc, 0, 0, ILD_NORMAL), FALSE);
  EXPECT_EQ(ImageList_Draw(list, -1, canvas.dc, 0, 0, ILD_NORMAL), FALSE);

  EXPECT_EQ(ImageList_Destroy(list), TRUE);
  // The destroyed list is then passed to the other calls, which must report failure or a count of
  // 0.
  EXPECT_EQ(ImageList_Destroy(list), FALSE);
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  EXPECT_EQ(ImageList_GetIconSize(list, &cx, &cy), FALSE);
  EXPECT_EQ(ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_NORMAL), FALSE);
}

TEST(Resources, ImageListWithANearMaskColourKeepsIt) {
  // (0, 128, 129) is one step away from the mask: it must stay opaque.
  const Bytes strip = MakeDib(24, {}, {{0x008081, 0x008080}});
  platform::resources::Entry entries[] = {{RT_BITMAP_ID, 5, strip.data(), strip.size()}};
  platform::resources::RegisterModule(entries, 1);
  HIMAGELIST list =
      ImageList_LoadImage(nullptr, MAKEINTRESOURCE(5), 2, 0, RGB(0, 128, 128), IMAGE_BITMAP, 0);
  ASSERT_NE(list, nullptr);
  drawing_test::Canvas canvas(2, 1, RGB(255, 255, 255));
  // The first pixel is drawn and the second, which equals the mask exactly, lets the white canvas
  // show.
  ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_NORMAL);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 128, 129));
  EXPECT_EQ(canvas.At(1, 0), RGB(255, 255, 255));
  ImageList_Destroy(list);
  // Narrower than one image, or not a bitmap: no list.
  EXPECT_EQ(ImageList_LoadImage(nullptr, MAKEINTRESOURCE(5), 3, 0, 0, IMAGE_BITMAP, 0), nullptr);
  EXPECT_EQ(ImageList_LoadImage(nullptr, MAKEINTRESOURCE(5), 1, 0, 0, IMAGE_ICON, 0), nullptr);
  platform::resources::RegisterModule(nullptr, 0);
}

TEST(Resources, IconsComeInTheSizeAskedFor) {
  TestModule module;
  HINSTANCE instance = GetModuleHandle(nullptr);
  struct Case {
    int asked;
    int width;
  };
  // The group has no image of 48 pixels, yet the icon must come back 48 wide, so an existing image
  // is scaled to the size asked for.
  for (Case c : {Case{16, 16}, Case{32, 32}, Case{48, 48}}) {
    HICON icon = static_cast<HICON>(
        LoadImage(instance, MAKEINTRESOURCE(102), IMAGE_ICON, c.asked, c.asked, 0));
    ASSERT_NE(icon, nullptr) << c.asked;
    platform::Surface argb;
    ASSERT_TRUE(platform::drawing::IconImage(icon, &argb));
    EXPECT_EQ(argb.width, c.width);
    EXPECT_EQ(argb.height, c.width);
    DestroyIcon(icon);
  }
  // LoadIcon takes no size and is expected to choose the 32 pixel image.
  HICON standard = LoadIcon(instance, MAKEINTRESOURCE(102));
  platform::Surface argb;
  ASSERT_TRUE(platform::drawing::IconImage(standard, &argb));
  EXPECT_EQ(argb.width, 32);
  // The 32-bit image carries its own alpha: half-transparent blue.
  EXPECT_EQ(argb.At(5, 5), 0x800000FFu);
  EXPECT_EQ(DestroyIcon(standard), TRUE);
  EXPECT_EQ(DestroyIcon(standard), FALSE);
  EXPECT_FALSE(platform::drawing::IconImage(standard, &argb));
  EXPECT_EQ(LoadIcon(instance, MAKEINTRESOURCE(103)), nullptr);
}

TEST(Resources, DrawIconLeavesMaskedPixelsAndBlendsAlpha) {
  TestModule module;
  HICON small = static_cast<HICON>(
      LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(102), IMAGE_ICON, 16, 16, 0));
  drawing_test::Canvas canvas(20, 18, RGB(255, 255, 255));
  // The icon covers columns 2 to 17 and rows 1 to 16. Its masked half falls on columns 2 to 9 and
  // its red half on columns 10 to 17, so the points below sit on both sides of each border.
  EXPECT_EQ(DrawIcon(canvas.dc, 2, 1, small), TRUE);
  EXPECT_EQ(canvas.At(2, 1), RGB(255, 255, 255));  // left half masked out
  EXPECT_EQ(canvas.At(9, 16), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(10, 1), RGB(255, 0, 0));  // right half drawn
  EXPECT_EQ(canvas.At(17, 16), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(18, 1), RGB(255, 255, 255));  // beyond the icon
  DestroyIcon(small);

  HICON big = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(102));
  drawing_test::Canvas black(32, 32, RGB(0, 0, 0));
  DrawIcon(black.dc, 0, 0, big);
  // Blue at alpha 128 over black.
  EXPECT_EQ(black.At(3, 3), RGB(0, 0, 128));
  EXPECT_EQ(DrawIcon(black.dc, 0, 0, nullptr), FALSE);
  DestroyIcon(big);
  // A destroyed icon has to fail in the same way as the null one above.
  EXPECT_EQ(DrawIcon(black.dc, 0, 0, big), FALSE);
}

TEST(IconGroup, PicksTheExactSizeElseTheNearestLargerOne) {
  const std::vector<platform::drawing::IconGroupEntry> entries = {
      {16, 16, 4, 1}, {32, 32, 4, 2}, {32, 32, 8, 3}, {48, 48, 4, 4}};
  // The result is dereferenced unchecked, which holds because this list is not empty; the empty
  // list is tested separately and gives null.
  auto pick = [&](int size) { return platform::drawing::PickIconEntry(entries, size, size)->id; };
  EXPECT_EQ(pick(16), 1);
  EXPECT_EQ(pick(32), 3);  // more colours win
  // 40 is 8 away from both 32 and 48, and the tie goes to the larger.
  EXPECT_EQ(pick(40), 4);  // as near as 32, and larger
  // 16 is 4 away and 32 is 12 away, so nearness decides before being larger does.
  EXPECT_EQ(pick(20), 1);
  // With nothing as large as 256, the largest entry is also the nearest.
  EXPECT_EQ(pick(256), 4);
  EXPECT_EQ(platform::drawing::PickIconEntry({}, 16, 16), nullptr);
  const Bytes malformed = {0, 0, 1, 0, 5, 0};  // five entries announced, none present
  // The count is read from bytes 4 and 5. Since the data ends there, the parser must give an empty
  // list and not read on.
  EXPECT_TRUE(platform::drawing::ParseIconGroup(malformed.data(), malformed.size()).empty());
}

}  // namespace
