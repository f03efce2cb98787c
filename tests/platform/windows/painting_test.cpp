// Invalidation, WM_PAINT, BeginPaint's erase and validation, UpdateWindow, window DCs on
// the screen.
#include <cstdlib>

#include "host/windows.h"
#include "platform/gdi.h"
#include "window_test_support.h"

namespace tw_test {
namespace {

using platform::windows::SnapshotScreen;

// Both values read the same whichever way red and blue are ordered, so the pixel checks do not
// depend on channel order.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Stock objects belong to the system, so the brushes handed out here are never deleted.
HBRUSH Stock(int which) { return static_cast<HBRUSH>(GetStockObject(which)); }

class Painting : public WindowTest {
 protected:
  // The base step comes first because it registers the window class and empties the log. The wipe
  // is needed because the screen is shared by the tests, and what an earlier one drew could
  // otherwise satisfy or spoil a pixel check.
  void SetUp() override {
    WindowTest::SetUp();
    // A white screen to start from.
    HDC screen = GetDC(nullptr);
    RECT all{0, 0, 240, 320};
    FillRect(screen, &all, Stock(WHITE_BRUSH));
    ReleaseDC(nullptr, screen);
  }
  // Paints the whole client area directly, outside WM_PAINT, so it does not depend on an update
  // region and validates nothing. What reaches the screen is decided by the clipping of the
  // window's DC alone.
  static void Fill(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, Stock(BLACK_BRUSH));
    ReleaseDC(hwnd, dc);
  }
  // Looks without removing or dispatching, so the update region is the same before and after the
  // question.
  static bool HasPaint(HWND hwnd) {
    MSG m;
    return PeekMessage(&m, hwnd, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
  }
};

TEST_F(Painting, BeginPaintErasesOnRequestReportsItAndValidates) {
  struct Case {
    BOOL erase;
    // The handler's answer to WM_ERASEBKGND. Nonzero says the background is done, so fErase comes
    // back FALSE; 0 leaves the erasing to the painter, so fErase comes back TRUE.
    std::optional<LRESULT> eraseResult;
    bool expectErase;
    BOOL expectFErase;
  };
  for (const Case& c :
       {Case{FALSE, 1, false, FALSE}, Case{TRUE, 1, true, FALSE}, Case{TRUE, 0, true, TRUE}}) {
    // The trace number joins both inputs: FALSE with 1 gives 1, TRUE with 1 gives 11, TRUE with 0
    // gives 10.
    SCOPED_TRACE(c.erase * 10 + (c.eraseResult ? *c.eraseResult : 9));
    PAINTSTRUCT seen{};
    PAINTSTRUCT passedOn{};
    HWND w = Top(0, 0, 40, 30, On([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                   if (m == WM_ERASEBKGND) return c.eraseResult;
                   if (m == WM_PAINT) {
                     BeginPaint(h, &seen);
                     EndPaint(h, &seen);
                     // Passed on afterwards (as a header with no text does): nothing is left.
                     BeginPaint(h, &passedOn);
                     EndPaint(h, &passedOn);
                     return 0;
                   }
                   return std::nullopt;
                 }));
    // Uses up the paint that creation caused. Otherwise the update rectangle would be the whole
    // window instead of the part invalidated below, and the log would hold extra entries.
    Pump();
    Log().Clear();
    RECT part{5, 6, 15, 16};
    InvalidateRect(w, &part, c.erase);
    ASSERT_TRUE(HasPaint(w));
    Pump();
    const auto erases = Log().Only({WM_ERASEBKGND});
    ASSERT_EQ(erases.size(), c.expectErase ? 1u : 0u);
    if (c.expectErase) {
      // The erase message carries the very DC that BeginPaint then returns, so background and
      // content go through the same clipping.
      EXPECT_EQ(erases[0].wParam, reinterpret_cast<WPARAM>(seen.hdc));
    }
    EXPECT_NE(seen.hdc, nullptr);
    EXPECT_EQ(seen.fErase, c.expectFErase);
    EXPECT_EQ(seen.rcPaint.left, 5);
    EXPECT_EQ(seen.rcPaint.top, 6);
    EXPECT_EQ(seen.rcPaint.right, 15);
    EXPECT_EQ(seen.rcPaint.bottom, 16);
    EXPECT_EQ(passedOn.rcPaint.right - passedOn.rcPaint.left, 0);
    EXPECT_EQ(passedOn.fErase, FALSE);
    EXPECT_EQ(Log().Count(w, WM_PAINT), 1);
    EXPECT_FALSE(HasPaint(w));
    // The handler writes into this round's locals by reference, so the window must be gone before
    // they are.
    DestroyWindow(w);
  }
}

TEST_F(Painting, WithoutValidationPaintKeepsComing) {
  HWND w = Top(0, 0, 10, 10, On([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                 if (m == WM_PAINT) return 0;  // ignores it: nothing validates
                 return std::nullopt;
               }));
  for (int i = 0; i < 3; ++i) {
    MSG m;
    // PM_REMOVE does not use up a WM_PAINT: it is produced from the update region, which the
    // handler leaves alone, so each of the three rounds finds one again.
    ASSERT_TRUE(PeekMessage(&m, w, WM_PAINT, WM_PAINT, PM_REMOVE));
    DispatchMessage(&m);
  }
  RECT r;
  EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
  ValidateRect(w, nullptr);
  EXPECT_FALSE(HasPaint(w));
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
}

TEST_F(Painting, UpdateWindowPaintsParentThenVisibleChildrenBeforeReturning) {
  HWND parent = Top(0, 0, 100, 100);
  HWND shown = Child(parent, 1, 0, 0, 20, 20);
  HWND hidden = Child(parent, 2, 30, 0, 20, 20, nullptr, 0);
  HWND grandchild = Child(shown, 3, 0, 0, 5, 5);
  Log().Clear();
  // Nothing has been pumped, so the windows are still invalid from their creation. The log is read
  // without running a message loop, which shows that the paints were sent during the call.
  ASSERT_TRUE(UpdateWindow(parent));
  const auto paints = Log().Only({WM_PAINT});
  ASSERT_EQ(paints.size(), 3u);
  EXPECT_EQ(paints[0].hwnd, parent);
  EXPECT_EQ(paints[1].hwnd, shown);
  EXPECT_EQ(paints[2].hwnd, grandchild);
  for (HWND h : {parent, shown, grandchild}) EXPECT_FALSE(HasPaint(h));
  EXPECT_EQ(Log().Count(hidden, WM_PAINT), 0);

  // From the queue, too, parents come before children.
  InvalidateRect(shown, nullptr, FALSE);  // without clipping children the parent repaints
  Log().Clear();
  InvalidateRect(parent, nullptr, FALSE);
  Pump();
  const auto queued = Log().Only({WM_PAINT});
  // Three paints, although only two windows were invalidated by name: invalidating the parent
  // reaches its visible descendants too.
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0].hwnd, parent);
}

TEST_F(Painting, DefWindowProcErasesWithTheClassBrush) {
  WNDCLASS wc{};
  // DefWindowProc is the window procedure itself, so nothing but the default handling can have
  // painted the background.
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = TestInstance();
  wc.hbrBackground = Stock(BLACK_BRUSH);
  wc.lpszClassName = u"TwBlackBackground";
  ASSERT_NE(RegisterClass(&wc), 0);
  const auto before = platform::windows::ScreenChangeCount();
  HWND w = CreateWindowEx(0, u"TwBlackBackground", u"", WS_VISIBLE, 10, 10, 20, 20, nullptr,
                          nullptr, TestInstance(), nullptr);
  ASSERT_TRUE(UpdateWindow(w));
  const platform::Surface shot = SnapshotScreen();
  // The window covers 10 to 29 in both directions, so (29, 29) is its last pixel and (30, 30) the
  // first one beyond it.
  EXPECT_EQ(shot.At(10, 10), kBlack);
  EXPECT_EQ(shot.At(29, 29), kBlack);
  EXPECT_EQ(shot.At(30, 30), kWhite);
  EXPECT_EQ(shot.At(9, 10), kWhite);
  EXPECT_GT(platform::windows::ScreenChangeCount(), before);
  // This window was not created through Make, so the fixture's teardown does not know it. It has
  // to go before its class, which cannot be unregistered while a window of it exists.
  DestroyWindow(w);
  UnregisterClass(u"TwBlackBackground", TestInstance());
}

TEST_F(Painting, WhoShowsTheScreenIsHandedWhatChangedSinceTheLastLookOnce) {
  // If the callback did not run, `changed` would keep its earlier rectangle. The checks for an
  // empty rectangle therefore also require that it is called when nothing has changed.
  const auto look = [](RECT& changed, platform::Surface* copy = nullptr) {
    platform::windows::DrawScreenChanges([&](const platform::Surface& screen, const RECT& r) {
      changed = r;
      if (copy != nullptr) *copy = screen;
    });
  };
  HWND a = Top(10, 20, 30, 10);
  HWND b = Top(100, 200, 20, 20);
  Pump();
  RECT changed{};
  look(changed);  // whatever came before
  Fill(a);
  Fill(b);
  platform::Surface copy;
  look(changed, &copy);
  // One rectangle spans both fills: from the corner of the first window at (10, 20) to the far
  // corner of the second, 100 + 20 = 120 and 200 + 20 = 220.
  EXPECT_EQ(changed.left, 10);
  EXPECT_EQ(changed.top, 20);
  EXPECT_EQ(changed.right, 120);
  EXPECT_EQ(changed.bottom, 220);
  EXPECT_EQ(copy.At(10, 20), kBlack);
  EXPECT_EQ(copy.At(119, 219), kBlack);
  look(changed);
  EXPECT_TRUE(changed.right <= changed.left || changed.bottom <= changed.top) << "told twice";

  // A window painted again as it already shows is no change: nothing is handed over and
  // nobody waiting for a change wakes. Of a repaint, only the pixels that differ count.
  const auto count = platform::windows::ScreenChangeCount();
  Fill(a);
  look(changed);
  EXPECT_TRUE(changed.right <= changed.left || changed.bottom <= changed.top);
  EXPECT_EQ(platform::windows::ScreenChangeCount(), count);
  HDC dc = GetDC(a);
  RECT all{0, 0, 30, 10};
  FillRect(dc, &all, Stock(BLACK_BRUSH));
  SetPixel(dc, 7, 3, RGB(255, 255, 255));
  SetPixel(dc, 12, 5, RGB(255, 255, 255));
  ReleaseDC(a, dc);
  look(changed);
  // The window starts at (10, 20), so the two white pixels lie at (17, 23) and (22, 25) on the
  // screen. Right and bottom are exclusive, which makes them 23 and 26. The black fill before them
  // changed nothing and adds nothing.
  EXPECT_EQ(changed.left, 17);
  EXPECT_EQ(changed.top, 23);
  EXPECT_EQ(changed.right, 23);
  EXPECT_EQ(changed.bottom, 26);
  EXPECT_GT(platform::windows::ScreenChangeCount(), count);
}

TEST_F(Painting, WindowDCsAreClippedToWhatTheWindowShows) {
  HWND parent = Top(100, 100, 60, 60);
  HWND lower = Child(parent, 1, 0, 0, 30, 30);
  HWND upper = Child(parent, 2, 20, 20, 30, 30);  // created later: on top
  HWND clipping = Make(WS_VISIBLE | WS_CLIPCHILDREN, 0, 200, 60, 60);
  HWND inside = Child(clipping, 1, 10, 10, 10, 10);
  HWND hidden = Child(parent, 3, 40, 0, 10, 10, nullptr, 0);
  Pump();
  Fill(lower);
  platform::Surface shot = SnapshotScreen();
  EXPECT_EQ(shot.At(105, 105), kBlack);  // the lower sibling
  // On the screen the lower child spans 100 to 130 and the upper one 120 to 150, so this pixel
  // belongs to both and the lower child must not reach it.
  EXPECT_EQ(shot.At(125, 125), kWhite);  // under the upper sibling
  EXPECT_EQ(shot.At(145, 105), kWhite);  // outside it
  Fill(parent);
  Fill(clipping);
  shot = SnapshotScreen();
  EXPECT_EQ(shot.At(145, 145), kBlack);  // the parent paints over its children
  EXPECT_EQ(shot.At(165, 105), kWhite);  // but not outside itself
  EXPECT_EQ(shot.At(5, 205), kBlack);    // a clipping parent ...
  // The child starts at (10, 210) on the screen and is 10 pixels wide and high, so this point is
  // inside it.
  EXPECT_EQ(shot.At(15, 215), kWhite);   // ... leaves its children alone
  (void)upper;
  (void)inside;

  // A hidden window draws nothing at all.
  HDC screen = GetDC(nullptr);
  RECT all{0, 0, 240, 320};
  // Filling the parent has blackened the place of the hidden child, so the screen must be white
  // again for the last check to tell whether that child drew.
  FillRect(screen, &all, Stock(WHITE_BRUSH));
  ReleaseDC(nullptr, screen);
  Fill(hidden);
  EXPECT_EQ(SnapshotScreen().At(145, 105), kWhite);
}

TEST_F(Painting, BeginPaintClipsToTheUpdateRegion) {
  HWND w = Top(0, 0, 40, 40, On([](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                 if (m == WM_PAINT) {
                   PAINTSTRUCT ps;
                   HDC dc = BeginPaint(h, &ps);
                   RECT all{0, 0, 40, 40};
                   // Deliberately fills the whole window: only the clipping of the paint DC can
                   // keep pixels outside the update region white.
                   FillRect(dc, &all, Stock(BLACK_BRUSH));
                   EndPaint(h, &ps);
                   return 0;
                 }
                 return std::nullopt;
               }));
  // Drops the invalid region left by creation without dispatching a paint. Pumping here would run
  // the handler over all 40 by 40 pixels and turn (5, 5) black before the real check.
  ValidateRect(w, nullptr);
  RECT part{0, 0, 5, 5};
  InvalidateRect(w, &part, FALSE);
  UpdateWindow(w);
  const platform::Surface shot = SnapshotScreen();
  EXPECT_EQ(shot.At(4, 4), kBlack);
  EXPECT_EQ(shot.At(5, 5), kWhite);
}

TEST_F(Painting, HidingAndMovingInvalidateWhatWasUncovered) {
  HWND parent = Top(0, 0, 100, 100);
  HWND child = Child(parent, 1, 10, 20, 30, 40);
  Pump();
  RECT r;
  ASSERT_FALSE(GetUpdateRect(parent, &r, FALSE));
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));  // was visible
  ASSERT_TRUE(GetUpdateRect(parent, &r, FALSE));
  // The rectangle is the child's place in the parent's coordinates: 10 + 30 = 40 and 20 + 40 = 60.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 60);
  EXPECT_FALSE(ShowWindow(child, SW_SHOW));  // was hidden
  Pump();
  // The new place, 50 to 80, does not overlap the old one, 10 to 40, so the whole old place is
  // uncovered.
  ASSERT_TRUE(MoveWindow(child, 50, 20, 30, 40, TRUE));
  ASSERT_TRUE(GetUpdateRect(parent, &r, FALSE));
  EXPECT_EQ(r.left, 10);  // the place it left
  EXPECT_EQ(r.right, 40);
  ASSERT_TRUE(GetUpdateRect(child, &r, FALSE));
  EXPECT_EQ(r.right, 30);  // the whole window at its new place
  EXPECT_EQ(r.bottom, 40);
}

TEST_F(Painting, ScreenSizeChangesMakeANewSurfaceAndRepaintEverything) {
  // The default size is only checked when the environment variable is not set.
  if (std::getenv("TONEWISE_SCREEN_SIZE") == nullptr) {
    EXPECT_EQ(platform::windows::Screen()->width, 240);
    EXPECT_EQ(platform::windows::Screen()->height, 320);
  }
  HWND w = Top(0, 0, 10, 10);
  Pump();
  const auto seen = platform::windows::ScreenChangeCount();
  ASSERT_TRUE(platform::windows::SetScreenSize(320, 240));
  EXPECT_EQ(platform::windows::Screen()->width, 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 240);
  EXPECT_GT(platform::windows::WaitForScreenChange(seen, 0), seen);
  EXPECT_TRUE(HasPaint(w));
  EXPECT_FALSE(platform::windows::SetScreenSize(0, 10));
  // Puts back the size that the fixture's white fill and the other tests' coordinates rely on.
  ASSERT_TRUE(platform::windows::SetScreenSize(240, 320));
}

// A parent that does not clip its children, invalidated above and below a child, paints the
// rectangle around both parts and so over the child: the child paints again after it.
TEST_F(Painting, AChildThePaintOfItsParentCoversIsPaintedAgain) {
  // Each fills all of itself, as most windows do: the parent white, the child black.
  auto filling = [&](int stock) {
    // The brush number is captured by value because the handler runs long after this call has
    // returned.
    return On([stock](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      FillRect(dc, &r, Stock(stock));
      EndPaint(h, &ps);
      return 0;
    });
  };
  HWND parent = Top(0, 0, 100, 100, filling(WHITE_BRUSH));
  Child(parent, 1, 10, 40, 40, 20, filling(BLACK_BRUSH));
  Pump();
  ASSERT_EQ(SnapshotScreen().At(30, 50), kBlack);
  RECT above{0, 0, 100, 10};
  RECT below{0, 90, 100, 100};
  // The two bands touch neither the child nor each other, but the rectangle around them is the
  // whole window, 0 to 100, and so includes the child at 40 to 60.
  InvalidateRect(parent, &above, TRUE);
  InvalidateRect(parent, &below, TRUE);
  Pump();
  const platform::Surface shot = SnapshotScreen();
  EXPECT_EQ(shot.At(30, 50), kBlack) << "the parent's paint covered the child";
  // This point is left of the child, so white here shows the parent's own fill.
  EXPECT_EQ(shot.At(5, 50), kWhite);
}

}  // namespace
}  // namespace tw_test
