// Selection, deletion and stale handles of DCs and drawing objects.
#include <gtest/gtest.h>

#include <functional>

#include "canvas.h"
#include "host/drawing.h"
#include "platform/gdi.h"

namespace {

// Checks how handles move in and out of DCs, and who may delete what and when. Objects are made
// against a memory DC, selected into it and put back by selecting the handle that SelectObject
// returned. Since a selected object refuses deletion, the order select, restore, delete runs
// through these tests. Stock objects, a DC deleted with its selection still in place, and handles
// that are stale or invented cover the cases outside that order. The pixel checks go through
// Canvas, which owns a DC and a bitmap of its own.
TEST(Objects, SelectObjectHandsBackTheDisplacedObjectOfTheSameKind) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP a = CreateCompatibleBitmap(dc, 2, 2);
  HBITMAP b = CreateCompatibleBitmap(dc, 3, 3);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);

  const HGDIOBJ initial = SelectObject(dc, a);
  ASSERT_NE(initial, nullptr);
  ASSERT_NE(initial, HGDI_ERROR);
  EXPECT_EQ(SelectObject(dc, b), static_cast<HGDIOBJ>(a));
  // Other kinds do not displace the bitmap.
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectObject(dc, initial), static_cast<HGDIOBJ>(b));
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), static_cast<HGDIOBJ>(brush));

  EXPECT_EQ(DeleteObject(a), TRUE);
  EXPECT_EQ(DeleteObject(b), TRUE);
  EXPECT_EQ(DeleteObject(brush), TRUE);
  DeleteDC(dc);
}

TEST(Objects, SelectedObjectsAreNotDeleted) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  // The other fields stay zero, so the font rests on the height alone.
  LOGFONT description{};
  description.lfHeight = 13;
  HFONT font = CreateFontIndirect(&description);
  // Both displaced handles are kept, because handing them back is how the bitmap and the font get
  // free again further down.
  const HGDIOBJ initialBitmap = SelectObject(dc, bitmap);
  const HGDIOBJ initialFont = SelectObject(dc, font);

  // A refused deletion must leave the object selected and intact, which the pixel write and the
  // surface lookup below confirm.
  EXPECT_EQ(DeleteObject(bitmap), FALSE);
  EXPECT_EQ(DeleteObject(font), FALSE);
  // Still usable: the bitmap is still there to draw on.
  EXPECT_EQ(SetPixel(dc, 1, 1, RGB(9, 8, 7)), RGB(9, 8, 7));
  EXPECT_NE(platform::drawing::SurfaceOfBitmap(bitmap), nullptr);

  // From here on nothing holds the two objects, so the same DeleteObject calls that returned FALSE
  // now return TRUE.
  SelectObject(dc, initialBitmap);
  SelectObject(dc, initialFont);
  EXPECT_EQ(DeleteObject(bitmap), TRUE);
  EXPECT_EQ(DeleteObject(font), TRUE);
  EXPECT_EQ(DeleteObject(bitmap), FALSE);  // stale now
  DeleteDC(dc);
}

TEST(Objects, DeletingTheDcReleasesItsSelection) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  // The displaced default bitmap is dropped on purpose: nothing is restored before the DC goes.
  SelectObject(dc, bitmap);
  EXPECT_EQ(DeleteObject(bitmap), FALSE);
  // Deleting the DC is the one step between the refused and the accepted deletion, so it must be
  // what frees the bitmap.
  DeleteDC(dc);
  EXPECT_EQ(DeleteObject(bitmap), TRUE);
}

TEST(Objects, ABitmapGoesIntoOneMemoryDcAtATime) {
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(first, 2, 2);
  const HGDIOBJ initial = SelectObject(first, bitmap);
  // The refusal comes back as HGDI_ERROR, not null, and the bitmap stays with the first DC.
  EXPECT_EQ(SelectObject(second, bitmap), HGDI_ERROR);
  // Selecting it again where it already is just hands it back.
  EXPECT_EQ(SelectObject(first, bitmap), static_cast<HGDIOBJ>(bitmap));
  // Once the first DC has its own bitmap back, the second accepts the one it has just refused.
  SelectObject(first, initial);
  const HGDIOBJ secondInitial = SelectObject(second, bitmap);
  EXPECT_NE(secondInitial, HGDI_ERROR);

  // Never into a window's DC.
  auto screen = std::make_shared<platform::Surface>(4, 4);
  // A DC made by CreateTargetDC draws straight onto the given surface, here with its origin at (0,
  // 0) and one clip rectangle over all 4 x 4 pixels.
  HDC window = platform::drawing::CreateTargetDC(screen, POINT{0, 0}, {RECT{0, 0, 4, 4}});
  HBITMAP other = CreateCompatibleBitmap(window, 2, 2);
  EXPECT_EQ(SelectObject(window, other), HGDI_ERROR);

  SelectObject(second, secondInitial);
  DeleteObject(bitmap);
  DeleteObject(other);
  DeleteDC(first);
  DeleteDC(second);
  DeleteDC(window);
}

TEST(Objects, StockObjectsAreSharedAndSurviveDeletion) {
  const int kinds[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH,      DKGRAY_BRUSH,
                       BLACK_BRUSH, NULL_BRUSH,   WHITE_PEN,       BLACK_PEN,
                       NULL_PEN,    SYSTEM_FONT,  DEFAULT_GUI_FONT};
  for (int kind : kinds) {
    const HGDIOBJ object = GetStockObject(kind);
    ASSERT_NE(object, nullptr) << kind;
    EXPECT_EQ(GetStockObject(kind), object);
    // Deleting a stock object reports success yet has no effect: the next line must get the very
    // same handle again.
    EXPECT_EQ(DeleteObject(object), TRUE);
    EXPECT_EQ(GetStockObject(kind), object);
  }
  // Neither index belongs to the kinds listed above, and the answer is null, not some default
  // object.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);

  drawing_test::Canvas canvas(3, 1);
  const struct {
    int brush;
    COLORREF colour;
  } brushes[] = {{WHITE_BRUSH, RGB(255, 255, 255)},
                 {LTGRAY_BRUSH, RGB(192, 192, 192)},
                 {GRAY_BRUSH, RGB(128, 128, 128)},
                 {DKGRAY_BRUSH, RGB(64, 64, 64)},
                 {BLACK_BRUSH, RGB(0, 0, 0)}};
  // This runs after the deletion loop, so it also shows that the brushes still paint their colours
  // once DeleteObject was called on them.
  for (const auto& b : brushes) {
    RECT r{0, 0, 3, 1};
    FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(b.brush)));
    EXPECT_EQ(canvas.At(2, 0), b.colour);
  }
  // The null brush paints nothing.
  RECT r{0, 0, 3, 1};
  // The last brush of the loop was black, so black is what has to remain if nothing is painted.
  FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(canvas.At(2, 0), RGB(0, 0, 0));
}

TEST(Objects, GetObjectDescribesBitmapsAndFonts) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 5, 7);
  BITMAP bm{};
  // Without a buffer the call returns the size it would need, which lets a caller ask before
  // allocating.
  EXPECT_EQ(GetObject(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  ASSERT_EQ(GetObject(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmType, 0);
  EXPECT_EQ(bm.bmWidth, 5);
  EXPECT_EQ(bm.bmHeight, 7);
  // Five pixels of 32 bits take 5 * 4 = 20 bytes, already a multiple of four, so no padding is
  // added.
  EXPECT_EQ(bm.bmWidthBytes, 20);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 32);

  LOGFONT in{};
  in.lfHeight = 13;
  in.lfWeight = FW_EXTRABOLD;
  in.lfFaceName[0] = u'T';
  HFONT font = CreateFontIndirect(&in);
  LOGFONT out{};
  ASSERT_EQ(GetObject(font, sizeof(out), &out), static_cast<int>(sizeof(out)));
  EXPECT_EQ(out.lfHeight, 13);
  EXPECT_EQ(out.lfWeight, FW_EXTRABOLD);
  EXPECT_EQ(out.lfFaceName[0], u'T');

  // A zero size gives a monochrome pixel, as the desktop does; a negative one nothing.
  HBITMAP tiny = CreateCompatibleBitmap(dc, 0, 4);
  // The request was 0 x 4, but the result is one pixel wide with one bit per pixel: the height
  // asked for does not lead to a 32-bit bitmap.
  ASSERT_EQ(GetObject(tiny, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(CreateCompatibleBitmap(dc, -1, 4), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 4, 4), nullptr);

  DeleteObject(tiny);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST(Objects, PensDrawInTheirColourAndWidth) {
  drawing_test::Canvas canvas(7, 7);
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(canvas.dc, pen);
  MoveToEx(canvas.dc, 1, 3, nullptr);
  // The line covers x = 1 to 4, as its end point is left out. The pen of width 3 adds one pixel on
  // each side, which gives columns 0 to 5 and rows 2 to 4.
  LineTo(canvas.dc, 5, 3);
  // The pen has to leave the DC first, otherwise DeleteObject would refuse it.
  SelectObject(canvas.dc, old);
  DeleteObject(pen);
  EXPECT_EQ(
      drawing_test::PixelMap(canvas.Pixels(), {{RGB(255, 255, 255), '.'}, {RGB(255, 0, 0), 'r'}}),
      (std::vector<std::string>{".......", ".......", "rrrrrr.", "rrrrrr.", "rrrrrr.", ".......",
                                "......."}));
  EXPECT_EQ(CreatePen(3 /* dotted */, 1, 0), nullptr);
}

// Every call given a handle that was deleted, or never existed, fails with its error result
// and touches nothing.
TEST(Objects, StaleAndMadeUpHandlesFail) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
  HBRUSH brush = CreateSolidBrush(0);
  // The handles are deleted here but their variables stay in use below as the stale ones.
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteObject(brush);
  drawing_test::Canvas live(2, 2);

  // The three values are a handle that was once valid, null, and a number that was never handed
  // out.
  for (HDC bad : {dc, static_cast<HDC>(nullptr), reinterpret_cast<HDC>(std::uintptr_t{0x1234})}) {
    RECT r{0, 0, 2, 2};
    SIZE size{};
    TEXTMETRIC tm{};
    POINT p{};
    EXPECT_EQ(DeleteDC(bad), FALSE);
    EXPECT_EQ(SelectObject(bad, GetStockObject(BLACK_BRUSH)), HGDI_ERROR);
    EXPECT_EQ(FillRect(bad, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_EQ(Rectangle(bad, 0, 0, 2, 2), FALSE);
    EXPECT_EQ(MoveToEx(bad, 0, 0, &p), FALSE);
    EXPECT_EQ(LineTo(bad, 1, 1), FALSE);
    EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(bad, 0, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
    EXPECT_EQ(DrawText(bad, u"x", -1, &r, 0), 0);
    EXPECT_EQ(GetTextExtentPoint32(bad, u"x", 1, &size), FALSE);
    EXPECT_EQ(GetTextMetrics(bad, &tm), FALSE);
    // The copy is tried with the bad handle as target and then as source, since either side alone
    // must make it fail.
    EXPECT_EQ(BitBlt(bad, 0, 0, 2, 2, live.dc, 0, 0, SRCCOPY), FALSE);
    EXPECT_EQ(BitBlt(live.dc, 0, 0, 2, 2, bad, 0, 0, SRCCOPY), FALSE);
    // Null is the exception: it asks for a DC compatible with the screen and succeeds, while the
    // other two values give null. Both sides of the comparison are therefore false for null and
    // true for the rest.
    EXPECT_EQ(CreateCompatibleDC(bad) == nullptr, bad != nullptr);
    EXPECT_EQ(platform::drawing::SurfaceOfDC(bad), nullptr);
  }
  for (HGDIOBJ bad :
       {static_cast<HGDIOBJ>(bitmap), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(nullptr),
        reinterpret_cast<HGDIOBJ>(std::uintptr_t{0x1234})}) {
    BITMAP bm{};
    EXPECT_EQ(DeleteObject(bad), FALSE);
    EXPECT_EQ(SelectObject(live.dc, bad), HGDI_ERROR);
    EXPECT_EQ(GetObject(bad, sizeof(bm), &bm), 0);
  }
  RECT r{0, 0, 2, 2};
  // Here the DC is good and the brush is stale, so the failure must come from the brush check.
  EXPECT_EQ(FillRect(live.dc, &r, brush), 0);
  EXPECT_EQ(platform::drawing::SurfaceOfBitmap(bitmap), nullptr);
  // The canvas started white and took part in the failed copies, selections and fills, so a white
  // result shows that none of them wrote a pixel.
  for (std::uint32_t p : live.Pixels().pixels) EXPECT_EQ(p, 0xFFFFFFu);
}

}  // namespace
