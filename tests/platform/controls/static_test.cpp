// STATIC: text that repaints when it changes, on the parent's WM_CTLCOLORSTATIC brush, and
// pictures from a template ordinal that size the control to themselves.
#include "control_test_support.h"
#include "controls_test_ids.h"
#include "host/drawing.h"

namespace tw_test {
namespace {

using Static = ControlTest;

// These are 0xRRGGBB values, the order the pixel checks compare, not the COLORREF order that RGB
// makes: a brush of RGB(0, 0, 255) is counted as kBlue, 0x0000FF, though its COLORREF is 0xFF0000.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

// The text a template gives a picture static: 0xFFFF, then the resource number.
const WCHAR* Ordinal(WORD id) {
  // One buffer serves all calls, so the pointer holds its ordinal only until the next call
  // overwrites it. Use it at once, as the Make calls below do.
  static WCHAR text[3];
  text[0] = 0xFFFF;
  text[1] = id;
  text[2] = 0;
  return text;
}

SIZE WindowSize(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

TEST_F(Static, TextRepaintsAfterSetWindowText) {
  HWND label = Make(WC_STATIC, u"", SS_LEFT, 10, 10, 120, 20);
  Pump();
  EXPECT_EQ(CountInk(label), 0);
  SetWindowText(label, u"Input...");
  Pump();
  const int ink = CountInk(label);
  EXPECT_GT(ink, 10);
  SetWindowText(label, u"On");
  Pump();
  EXPECT_GT(CountInk(label), 0);
  // Less ink than the longer text had means the old text was erased first. Drawn over it, the two
  // would add up and the count could not fall.
  EXPECT_LT(CountInk(label), ink);
  SetWindowText(label, u"");
  Pump();
  EXPECT_EQ(CountInk(label), 0);
}

TEST_F(Static, AlignmentFollowsTheStyle) {
  struct Case {
    DWORD style;
    bool inkLeft, inkRight;
  };
  for (const Case& c :
       {Case{SS_LEFT, true, false}, Case{SS_RIGHT, false, true}, Case{SS_CENTER, false, false}}) {
    SCOPED_TRACE(c.style);
    HWND label = Make(WC_STATIC, u"Level:", c.style, 10, 40, 200, 20);
    Pump();
    // Ink in the outer 40-pixel strips of the 200-pixel line.
    EXPECT_EQ(CountInk(label, RECT{0, 0, 40, 20}) > 0, c.inkLeft);
    // The right strip starts at 200 - 40 = 160. Centred text leaves both strips bare, so the
    // whole-label count below is what proves it was drawn at all.
    EXPECT_EQ(CountInk(label, RECT{160, 0, 200, 20}) > 0, c.inkRight);
    EXPECT_GT(CountInk(label), 0);
    // The next case puts its label on the same spot, so this one has to be gone before that is
    // painted.
    DestroyWindow(label);
  }
}

TEST_F(Static, BackgroundIsTheParentsBrush) {
  staticBrush_ = CreateSolidBrush(RGB(0, 0, 255));
  HWND label = Make(WC_STATIC, u"", SS_LEFT, 10, 10, 30, 12);
  Pump();
  // With no text to draw, all 30 * 12 = 360 pixels have to show the brush.
  EXPECT_EQ(CountPixels(label, kBlue), 30 * 12);
  // Without an answer: white.
  HBRUSH blue = staticBrush_;
  // The brush is withdrawn before it is deleted, so the parent never answers with a dead handle.
  // Changing the member repaints nothing by itself, hence the InvalidateRect.
  staticBrush_ = nullptr;
  InvalidateRect(label, nullptr, TRUE);
  Pump();
  EXPECT_EQ(CountPixels(label, 0xFFFFFF), 30 * 12);
  DeleteObject(blue);
}

TEST_F(Static, BitmapFromItsOrdinalSizesTheControl) {
  HWND logo = Make(WC_STATIC, Ordinal(IDB_PICTURE), SS_BITMAP, 50, 60, 5, 5);
  ASSERT_NE(logo, nullptr);
  const SIZE size = WindowSize(logo);
  EXPECT_EQ(size.cx, 37);
  EXPECT_EQ(size.cy, 16);
  EXPECT_NE(SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  WCHAR text[4] = {1, 1, 1, 1};
  // The ordinal names the picture and must not come back as the window's text, so the copied
  // length is 0.
  EXPECT_EQ(GetWindowText(logo, text, 4), 0);
  Pump();
  EXPECT_EQ(Pixel(logo, 0, 0), kGreen);
  EXPECT_EQ(Pixel(logo, 1, 0), kRed);
  // Columns 17 and 18 straddle the edge between red and blue, so a picture shifted or stretched by
  // one pixel fails here. Row 15 is the last of 16 and column 36 the last of 37.
  EXPECT_EQ(Pixel(logo, 17, 15), kRed);
  EXPECT_EQ(Pixel(logo, 18, 15), kBlue);
  EXPECT_EQ(Pixel(logo, 36, 8), kBlue);
}

TEST_F(Static, IconFromItsOrdinalSizesTheControl) {
  HWND icon = Make(WC_STATIC, Ordinal(IDI_PICTURE), SS_ICON, 10, 10, 5, 5);
  ASSERT_NE(icon, nullptr);
  const auto handle = reinterpret_cast<HICON>(SendMessage(icon, STM_GETIMAGE, IMAGE_ICON, 0));
  ASSERT_NE(handle, nullptr);
  platform::Surface image;
  ASSERT_TRUE(platform::drawing::IconImage(handle, &image));
  // The expected size is read from the icon the control really holds. The 16-pixel minimum then
  // rules out the 5 by 5 asked for above.
  const SIZE size = WindowSize(icon);
  EXPECT_EQ(size.cx, image.width);
  EXPECT_EQ(size.cy, image.height);
  EXPECT_GE(image.width, 16);
}

TEST_F(Static, SetImageReplacesThePictureAndRefits) {
  HWND logo = Make(WC_STATIC, Ordinal(IDB_PICTURE), SS_BITMAP, 50, 60, 5, 5);
  const LRESULT original = SendMessage(logo, STM_GETIMAGE, IMAGE_BITMAP, 0);
  HBITMAP tiny = platform::drawing::CreateBitmapFromSurface(platform::Surface(10, 7, 0x00FF00));
  EXPECT_EQ(SendMessage(logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(tiny)),
            original);
  EXPECT_EQ(WindowSize(logo).cx, 10);
  EXPECT_EQ(WindowSize(logo).cy, 7);
  Pump();
  EXPECT_EQ(CountPixels(logo, kGreen), 70);
  // The old picture is the caller's now.
  EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(original)));
  DestroyWindow(logo);
  // The control does not free a picture it was given.
  BITMAP bm{};
  // A live handle still describes itself, so a result above 0 after the control is destroyed shows
  // that the bitmap outlived it.
  EXPECT_GT(GetObject(tiny, sizeof(bm), &bm), 0);
  DeleteObject(tiny);
}

TEST_F(Static, EmptyOneByOneLineControlIsFine) {
  // 0x50000000 is WS_CHILD | WS_VISIBLE with no static style bits, which means SS_LEFT. For a
  // child window the menu argument carries the control id.
  HWND line = CreateWindowEx(0, u"STATIC", u"", 0x50000000, 0, 0, 1, 1, parent_,
                             reinterpret_cast<HMENU>(std::intptr_t{10001}), nullptr, nullptr);
  ASSERT_NE(line, nullptr);
  Pump();
  EXPECT_EQ(GetDlgItem(parent_, 10001), line);
  EXPECT_EQ(SendMessage(line, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

}  // namespace
}  // namespace tw_test
