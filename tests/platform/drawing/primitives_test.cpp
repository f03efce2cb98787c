// Fills, rectangles, lines, pixels and copies: exact pixels, exclusive edges, clipping.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "canvas.h"
#include "host/drawing.h"
#include "platform/gdi.h"
#include "region.h"

namespace {

using drawing_test::Canvas;
using drawing_test::PixelMap;

// Draws onto small surfaces and compares the result pixel by pixel. The shape and blit cases are
// tables run by one parameterised test each: shapes are compared with rows of characters
// translated through this legend, copies with numbered source pixels whose origin can be told from
// their value. The window DC tests draw on a shared screen surface through an origin and clip
// rectangles and then read that surface directly. The last test covers the region type, which
// splits overlapping rectangles into separate pieces.
const std::map<COLORREF, char> kLegend = {{RGB(255, 255, 255), '.'},
                                          {RGB(0, 0, 0), '#'},
                                          {RGB(128, 128, 128), '+'},
                                          {RGB(255, 0, 0), 'r'}};

// `expected` holds six strings of eight characters, the size of the canvas in ExactPixels. The
// name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct ShapeCase {
  const char* name;
  std::function<void(HDC)> draw;
  std::vector<std::string> expected;
};

// The listing and CTest's test names show the value as this prints it: its name, the
// same in every build (left to itself the printer dumps the bytes, pointers and all).
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

// A new white canvas is made for each case, so '.' means untouched. A case that selects objects
// must put the old ones back before it deletes its own.
TEST_P(Shapes, ExactPixels) {
  Canvas canvas(8, 6);
  GetParam().draw(canvas.dc);
  EXPECT_EQ(PixelMap(canvas.Pixels(), kLegend), GetParam().expected);
}

void Fill(HDC dc, RECT r) { FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }
// LineTo leaves the current position at its end point, which lets a case carry on with a further
// LineTo.
void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

INSTANTIATE_TEST_SUITE_P(
    Drawing, Shapes,
    ::testing::Values(
        ShapeCase{"FillRectExcludesRightAndBottom",
                  [](HDC dc) {
                    // Columns 2 to 4 and rows 1 to 2 are painted; column 5 and row 3 are outside.
                    Fill(dc, {2, 1, 5, 3});
                  },
                  {"........", "..###...", "..###...", "........", "........", "........"}},
        ShapeCase{"FillRectEmptyAndInvertedDrawNothing",
                  [](HDC dc) {
                    // The first rectangle has no width. The second has its edges swapped, and it
                    // must not be turned round into a valid one.
                    Fill(dc, {3, 1, 3, 4});
                    Fill(dc, {5, 4, 2, 1});
                  },
                  {"........", "........", "........", "........", "........", "........"}},
        ShapeCase{"FillRectPastTheEdgesIsClipped",
                  [](HDC dc) {
                    Fill(dc, {-5, 4, 100, 100});
                  },
                  {"........", "........", "........", "........", "########", "########"}},
        ShapeCase{"RectangleOutlineWithPenInsideWithBrush",
                  [](HDC dc) {
                    HGDIOBJ old = SelectObject(dc, GetStockObject(GRAY_BRUSH));
                    // The outline runs over columns 1 to 5 and rows 1 to 4, because the right and
                    // bottom edges are excluded. The brush fills what lies inside: columns 2 to 4,
                    // rows 2 to 3.
                    Rectangle(dc, 1, 1, 6, 5);
                    SelectObject(dc, old);
                  },
                  {"........", ".#####..", ".#+++#..", ".#+++#..", ".#####..", "........"}},
        ShapeCase{"RectangleWithNullPenIsOnePixelSmaller",
                  [](HDC dc) {
                    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
                    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
                    // With the same coordinates but no pen, the fill covers columns 1 to 4 and
                    // rows 1 to 3: it also gives up the last column and row that an outline would
                    // have taken.
                    Rectangle(dc, 1, 1, 6, 5);
                    SelectObject(dc, oldBrush);
                    SelectObject(dc, oldPen);
                  },
                  {"........", ".++++...", ".++++...", ".++++...", "........", "........"}},
        ShapeCase{"RectangleWithNullBrushIsOnlyTheOutline",
                  [](HDC dc) {
                    // The black ground makes the null brush visible: a filled inside would replace
                    // the two black pixels in the middle of the red frame.
                    Fill(dc, {0, 0, 8, 6});
                    HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
                    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
                    HGDIOBJ oldPen = SelectObject(dc, red);
                    Rectangle(dc, 0, 0, 4, 3);
                    SelectObject(dc, old);
                    // The red pen must be out of the DC before it can be deleted.
                    SelectObject(dc, oldPen);
                    DeleteObject(red);
                  },
                  {"rrrr####", "r##r####", "rrrr####", "########", "########", "########"}},
        ShapeCase{"HorizontalLineEndExcluded",
                  [](HDC dc) { Line(dc, 1, 2, 6, 2); },
                  {"........", "........", ".#####..", "........", "........", "........"}},
        ShapeCase{"VerticalLineEndExcluded",
                  [](HDC dc) { Line(dc, 3, 4, 3, 0); },
                  {"........", "...#....", "...#....", "...#....", "...#....", "........"}},
        ShapeCase{"DiagonalLine",
                  [](HDC dc) { Line(dc, 0, 0, 4, 4); },
                  {"#.......", ".#......", "..#.....", "...#....", "........", "........"}},
        ShapeCase{"ShallowLineStepsEveryThirdPixel",
                  [](HDC dc) { Line(dc, 0, 0, 6, 2); },
                  {"##......", "..###...", ".....#..", "........", "........", "........"}},
        ShapeCase{"JoinedLinesDrawEachCornerOnce",
                  [](HDC dc) {
                    // This line stops at x = 4, short of its end point (5, 1). The next one starts
                    // there and draws rows 1 to 3, so the corner is painted by the second line
                    // alone.
                    Line(dc, 1, 1, 5, 1);
                    LineTo(dc, 5, 4);
                  },
                  {"........", ".#####..", ".....#..", ".....#..", "........", "........"}},
        ShapeCase{"LineLeavingTheSurfaceIsClipped",
                  [](HDC dc) { Line(dc, -3, 3, 30, 3); },
                  {"........", "........", "........", "########", "........", "........"}},
        ShapeCase{"SetPixel",
                  [](HDC dc) { SetPixel(dc, 7, 5, RGB(255, 0, 0)); },
                  {"........", "........", "........", "........", "........", ".......r"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Drawing, NewMemoryDcHasTheDocumentedDefaults) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  // The default bitmap is one monochrome pixel.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 3);
  // Selecting another bitmap is the way to get hold of the default one, which is then examined
  // through its handle.
  HGDIOBJ initial = SelectObject(dc, bitmap);
  BITMAP bm{};
  ASSERT_EQ(GetObject(initial, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Default pen: one black pixel wide.
  HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  EXPECT_EQ(pen, GetStockObject(BLACK_PEN));
  // The bitmap is released before its deletion. The white pen is a stock object and can stay
  // selected when the DC goes.
  SelectObject(dc, initial);
  DeleteObject(bitmap);
  EXPECT_EQ(DeleteDC(dc), TRUE);
}

TEST(Drawing, CompatibleBitmapKeepsEveryChannelExactly) {
  Canvas canvas(4, 2);
  BITMAP bm{};
  ASSERT_EQ(GetObject(canvas.bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  // Four pixels of four bytes make 16 bytes per row.
  EXPECT_EQ(bm.bmWidthBytes, 16);
  // Values such as 1, 2, 3 and 254, 253, 252 would be rounded by any format with fewer than eight
  // bits per channel.
  for (COLORREF c : {RGB(1, 2, 3), RGB(0, 128, 0), RGB(254, 253, 252)}) {
    HBRUSH brush = CreateSolidBrush(c);
    // This rectangle is exactly the pixel at (1, 0), the one read back below.
    RECT r{1, 0, 2, 1};
    FillRect(canvas.dc, &r, brush);
    DeleteObject(brush);
    EXPECT_EQ(canvas.At(1, 0), c);
  }
  // A buffer one byte short gets nothing at all, not a partly filled structure.
  EXPECT_EQ(GetObject(canvas.bitmap, sizeof(bm) - 1, &bm), 0);
}

TEST(Drawing, PixelsOutsideTheBitmapAreInvalid) {
  Canvas canvas(4, 2);
  // Four columns are numbered 0 to 3, so x = 4 is the first one outside.
  EXPECT_EQ(GetPixel(canvas.dc, 4, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(canvas.dc, 0, -1), CLR_INVALID);
  EXPECT_EQ(SetPixel(canvas.dc, -1, 0, RGB(1, 1, 1)), CLR_INVALID);
}

// Source pixel (x, y) of the copy tests holds a value unique to it.
std::uint32_t SourceValue(int x, int y) { return 0x010000u * (y + 1) + 0x0100u * (x + 1) + 7; }

// The pixel at (0, 0) is 0x010107 and the one at (2, 1) is 0x020307. No value is zero, so a black
// target pixel can't be mistaken for a copied one.
std::shared_ptr<platform::Surface> NumberedSource(int w, int h) {
  auto s = std::make_shared<platform::Surface>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->At(x, y) = SourceValue(x, y);
  return s;
}

// x, y, w and h describe the target rectangle; sx and sy are the source point that maps to its top
// left corner and may be negative.
struct BlitCase {
  const char* name;
  int x, y, w, h, sx, sy;
};

void PrintTo(const BlitCase& c, std::ostream* os) { *os << c.name; }

class BlitClipping : public ::testing::TestWithParam<BlitCase> {};

// Every destination pixel either holds the source pixel it maps to (when that lies on the
// source and inside the copied area) or is untouched.
TEST_P(BlitClipping, CopiesOnlyWhatLiesOnBothSurfaces) {
  const BlitCase& c = GetParam();
  constexpr int kSource = 4;
  constexpr int kDest = 8;
  HDC src = CreateCompatibleDC(nullptr);
  // The numbered surface is a temporary that is gone after this statement, so the bitmap has to
  // hold pixels of its own.
  HBITMAP pixels = platform::drawing::CreateBitmapFromSurface(*NumberedSource(kSource, kSource));
  HGDIOBJ old = SelectObject(src, pixels);
  Canvas dst(kDest, kDest, RGB(0, 0, 0));

  // Clipping is no failure: the call returns TRUE even when part of the rectangle lies outside a
  // surface.
  EXPECT_EQ(BitBlt(dst.dc, c.x, c.y, c.w, c.h, src, c.sx, c.sy, SRCCOPY), TRUE);
  for (int y = 0; y < kDest; ++y) {
    for (int x = 0; x < kDest; ++x) {
      // This maps a target pixel back to its source. With x = 2 and sx = -1, target column 2 maps
      // to -1 and stays untouched, while column 3 gets source column 0.
      const int sx = x - c.x + c.sx;
      const int sy = y - c.y + c.sy;
      const bool copied = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && sx >= 0 &&
                          sx < kSource && sy >= 0 && sy < kSource;
      const std::uint32_t expected = copied ? SourceValue(sx, sy) : 0;
      ASSERT_EQ(dst.Pixels().At(x, y), expected) << "at " << x << "," << y;
    }
  }
  SelectObject(src, old);
  DeleteObject(pixels);
  DeleteDC(src);
}

// The cases push the rectangle over each target edge in turn and then over the source's edges. In
// LargerThanTheSource the offset of 1 leaves source columns and rows 1 to 3, so 3 x 3 of the 64
// pixels are copied.
INSTANTIATE_TEST_SUITE_P(Drawing, BlitClipping,
                         ::testing::Values(BlitCase{"Inside", 2, 3, 4, 4, 0, 0},
                                           BlitCase{"PastLeftEdge", -2, 1, 4, 4, 0, 0},
                                           BlitCase{"PastRightEdge", 6, 1, 4, 4, 0, 0},
                                           BlitCase{"PastTopEdge", 1, -3, 4, 4, 0, 0},
                                           BlitCase{"PastBottomEdge", 1, 7, 4, 4, 0, 0},
                                           BlitCase{"SourceOffsetBeforeItsStart", 2, 2, 4, 4, -1,
                                                    -2},
                                           BlitCase{"LargerThanTheSource", 0, 0, 8, 8, 1, 1},
                                           BlitCase{"PartOfTheSource", 5, 5, 2, 1, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Drawing, BlitFromAnEmptyOrMissingSourceFailsHarmlessly) {
  Canvas dst(4, 4, RGB(255, 0, 0));
  HDC empty = CreateCompatibleDC(nullptr);  // only its default bitmap
  // The default bitmap does not count as a source, so the copy fails instead of bringing over its
  // one pixel.
  EXPECT_EQ(BitBlt(dst.dc, 0, 0, 4, 4, empty, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(BitBlt(dst.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY), FALSE);
  // The target must still be entirely red after both failed copies.
  for (std::uint32_t p : dst.Pixels().pixels) EXPECT_EQ(p, 0xFF0000u);
  // Drawing into the empty DC changes nothing anyone can see, and does not fail.
  RECT r{0, 0, 4, 4};
  EXPECT_NE(FillRect(empty, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_EQ(BitBlt(empty, 0, 0, 4, 4, dst.dc, 0, 0, SRCCOPY), TRUE);
  DeleteDC(empty);
}

TEST(Drawing, BlitWithinOneSurfaceHandlesOverlap) {
  Canvas canvas(6, 1, RGB(0, 0, 0));
  // Each pixel carries its own column number in the red channel, so the result shows where it came
  // from.
  for (int x = 0; x < 6; ++x) SetPixel(canvas.dc, x, 0, RGB(x, 0, 0));
  // Columns 0 to 3 move to 1 to 4. Copying from left to right in place would read pixels already
  // overwritten and spread the 0 across them, so the overlap needs a suitable order or a buffer.
  // Column 5 is outside the copy and keeps its 5.
  EXPECT_EQ(BitBlt(canvas.dc, 1, 0, 4, 1, canvas.dc, 0, 0, SRCCOPY), TRUE);
  const COLORREF expected[6] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(1, 0, 0),
                                RGB(2, 0, 0), RGB(3, 0, 0), RGB(5, 0, 0)};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(canvas.At(x, 0), expected[x]) << x;
}

TEST(Drawing, OnlyThePlainCopyIsSupported) {
  Canvas a(2, 2), b(2, 2);
  EXPECT_EQ(BitBlt(a.dc, 0, 0, 2, 2, b.dc, 0, 0, 0x00EE0086 /* a merge */), FALSE);
  // A negative width is refused; it does not count as a mirrored or an empty copy.
  EXPECT_EQ(BitBlt(a.dc, 0, 0, -1, 2, b.dc, 0, 0, SRCCOPY), FALSE);
}

// A window's DC: origin inside the screen, visible part made of two rectangles.
TEST(TargetDc, DrawsOnlyInsideItsClipRectangles) {
  // The third argument is the starting colour of the surface, here white.
  auto screen = std::make_shared<platform::Surface>(12, 6, 0xFFFFFF);
  // The clip rectangles are given in screen coordinates, while drawing calls use coordinates
  // relative to the origin. The first covers columns 2 to 4 and rows 1 to 3, the second columns 7
  // to 11 of row 2.
  HDC dc =
      platform::drawing::CreateTargetDC(screen, POINT{2, 1}, {RECT{2, 1, 5, 4}, RECT{7, 2, 12, 3}});
  ASSERT_NE(dc, nullptr);
  RECT everything{-100, -100, 100, 100};
  // The fill reaches far beyond the screen on all sides, so the black area left shows the clip
  // rectangles themselves.
  FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(PixelMap(*screen, kLegend),
            (std::vector<std::string>{"............", "..###.......", "..###..#####",
                                      "..###.......", "............", "............"}));
  // Device coordinates start at the origin.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // Device point (5, 1) plus the origin (2, 1) is screen point (7, 2), the first pixel of the
  // second rectangle.
  EXPECT_EQ(SetPixel(dc, 5, 1, RGB(255, 0, 0)), RGB(255, 0, 0));
  EXPECT_EQ(platform::ColorrefFromPixel(screen->At(7, 2)), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 0), CLR_INVALID);  // screen (5, 1) is not visible
  // The DC refers to the very surface it was given, so drawing needs no copying back.
  EXPECT_EQ(platform::drawing::SurfaceOfDC(dc), screen.get());
  EXPECT_EQ(DeleteDC(dc), TRUE);
}

TEST(TargetDc, BlitIsClippedToTheVisibleRectangles) {
  auto screen = std::make_shared<platform::Surface>(10, 4, 0);
  HDC dc =
      platform::drawing::CreateTargetDC(screen, POINT{1, 0}, {RECT{1, 0, 4, 4}, RECT{6, 1, 9, 3}});
  HDC src = CreateCompatibleDC(nullptr);
  // The source is as large as the screen, so any pixel left untouched is due to the clip
  // rectangles and not to missing source pixels.
  HBITMAP pixels = platform::drawing::CreateBitmapFromSurface(*NumberedSource(10, 4));
  HGDIOBJ old = SelectObject(src, pixels);
  EXPECT_EQ(BitBlt(dc, 0, 0, 10, 4, src, 0, 0, SRCCOPY), TRUE);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 10; ++x) {
      // The two clip rectangles are written out again as conditions with exclusive right and
      // bottom edges.
      const bool visible = (x >= 1 && x < 4) || (x >= 6 && x < 9 && y >= 1 && y < 3);
      // The origin shifts the copy one column to the right, so screen column x holds source column
      // x - 1; the rows match.
      EXPECT_EQ(screen->At(x, y), visible ? SourceValue(x - 1, y) : 0u) << x << "," << y;
    }
  }
  SelectObject(src, old);
  DeleteObject(pixels);
  DeleteDC(src);
  DeleteDC(dc);
}

TEST(TargetDc, ShrunkenScreenIsNeverWrittenPastItsEdge) {
  auto screen = std::make_shared<platform::Surface>(8, 8, 0xFFFFFF);
  // The DC shares the surface object. The assignment below replaces its contents in place, so the
  // clip rectangle still says 8 x 8 when only 3 x 2 pixels are left.
  HDC dc = platform::drawing::CreateTargetDC(screen, POINT{0, 0}, {RECT{0, 0, 8, 8}});
  *screen = platform::Surface(3, 2, 0xFFFFFF);  // the desktop window was made smaller
  RECT all{0, 0, 8, 8};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Row 5 was inside the old screen and still is inside the clip rectangle, but it is beyond the
  // two rows that remain. The line must be dropped by checking the surface's current size.
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 8, 5);
  EXPECT_EQ(PixelMap(*screen, kLegend), (std::vector<std::string>{"###", "###"}));
  DeleteDC(dc);
}

TEST(Region, OverlappingRectanglesBecomeDisjointPiecesOfTheSameArea) {
  platform::drawing::Region region;
  region.Add(RECT{0, 0, 6, 6});
  region.Add(RECT{3, 3, 9, 9});
  region.Add(RECT{1, 1, 2, 2});  // already covered
  long area = 0;
  const auto& rects = region.Rects();
  // Adding up the areas proves something only if the pieces don't overlap, so each pair is tested
  // for an empty intersection too.
  for (std::size_t i = 0; i < rects.size(); ++i) {
    area += (rects[i].right - rects[i].left) * (rects[i].bottom - rects[i].top);
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      EXPECT_TRUE(platform::drawing::IsEmpty(platform::drawing::Intersect(rects[i], rects[j])));
    }
  }
  // The two squares share columns and rows 3 to 5, which is 9, so the union is 63. The rectangle
  // already covered adds nothing.
  EXPECT_EQ(area, 36 + 36 - 9);
  EXPECT_TRUE(region.Contains(8, 8));
  // (8, 2) lies within the bounding box of the region but in neither square, so an implementation
  // that kept just the bounds would fail here.
  EXPECT_FALSE(region.Contains(8, 2));
}

}  // namespace
