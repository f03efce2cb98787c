// Moving, sizing, showing, enabling, coordinates and z-order.
#include "window_test_support.h"

namespace tw_test {
namespace {

using Geometry = WindowTest;

TEST_F(Geometry, MoveWindowSendsSizeAndMoveOnEveryCallEvenUnchanged) {
  HWND parent = Top(20, 30, 200, 200);
  HWND child = Child(parent, 1, 0, 0, 50, 50);
  for (int pass = 0; pass < 2; ++pass) {  // the second call changes nothing
    SCOPED_TRACE(pass);
    // Clearing inside the loop makes the count of two hold for each call, so the second pass shows
    // that an unchanged rectangle is still reported.
    Log().Clear();
    ASSERT_TRUE(MoveWindow(child, 10, 12, 80, 60, TRUE));
    const auto sent = Log().Only({WM_SIZE, WM_MOVE});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].message, WM_SIZE);
    EXPECT_EQ(sent[0].lParam, MAKELPARAM(80, 60));
    EXPECT_EQ(sent[1].message, WM_MOVE);
    EXPECT_EQ(sent[1].lParam, MAKELPARAM(10, 12));
  }
  RECT r;
  GetWindowRect(child, &r);  // relative to the parent's client area
  // The parent's origin is added to the child's: 20 + 10 = 30 and 30 + 12 = 42. Right and bottom
  // then add the 80 by 60 size.
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 42);
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(r.bottom, 102);
}

TEST_F(Geometry, SetWindowPosSendsOnlyWhatChanged) {
  HWND w = Top(5, 5, 40, 40);
  Log().Clear();
  // SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER: resize only.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 99, 99, 18, 18, 0x206));
  // The 99, 99 position is ignored under SWP_NOMOVE, so left stays 5 and right becomes 5 + 18 =
  // 23.
  EXPECT_EQ(Log().Count(w, WM_SIZE), 1);
  EXPECT_EQ(Log().Count(w, WM_MOVE), 0);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.right, 23);
  Log().Clear();
  // SWP_NOSIZE makes the 0, 0 size meaningless. The window keeps its 18 by 18, which the next call
  // depends on.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_EQ(Log().Count(w, WM_SIZE), 0);
  EXPECT_EQ(Log().Count(w, WM_MOVE), 1);
  Log().Clear();
  // Position and size both equal the current ones, so neither message is sent, unlike with
  // MoveWindow.
  ASSERT_TRUE(SetWindowPos(w, nullptr, 7, 8, 18, 18, SWP_NOZORDER));
  EXPECT_TRUE(Log().Only({WM_SIZE, WM_MOVE}).empty());
}

TEST_F(Geometry, CoordinatesMapBetweenClientAreasAndTheScreen) {
  HWND parent = Top(20, 30, 100, 100);
  HWND child = Child(parent, 1, 5, 7, 10, 10);
  POINT p{1, 2};
  // Each level adds its origin: 1 + 5 + 20 = 26 and 2 + 7 + 30 = 39. Going back to the parent's
  // client area removes only 20 and 30.
  ASSERT_TRUE(ClientToScreen(child, &p));
  EXPECT_EQ(p.x, 26);
  EXPECT_EQ(p.y, 39);
  ASSERT_TRUE(ScreenToClient(parent, &p));
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 9);
  POINT pts[2] = {{0, 0}, {3, 4}};
  // The return value packs the offset added to every point, here the child's origin within its
  // parent.
  EXPECT_EQ(MapWindowPoints(child, parent, pts, 2), MAKELONG(5, 7));
  EXPECT_EQ(pts[1].x, 8);
  EXPECT_EQ(pts[1].y, 11);
  // Null stands for the screen. The child's screen origin is (25, 37), so the offset is negative
  // and each half is kept as a 16-bit word.
  EXPECT_EQ(MapWindowPoints(nullptr, child, pts, 1), MAKELONG(WORD(-25), WORD(-37)));
}

TEST_F(Geometry, VisibilityFollowsAncestorsAndShowWindowReportsThePreviousState) {
  HWND parent = Make(0, 0, 0, 50, 50);
  HWND child = Child(parent, 1, 0, 0, 10, 10);
  EXPECT_FALSE(IsWindowVisible(child));  // its own flag is set, its parent's is not
  Log().Clear();
  // The result is the earlier visibility, not success, so showing a hidden window returns FALSE.
  EXPECT_FALSE(ShowWindow(parent, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_TRUE(ShowWindow(parent, SW_HIDE));
  const auto shows = Log().Only({WM_SHOWWINDOW});
  // Both entries come from the parent's two calls; the child gets no WM_SHOWWINDOW of its own.
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shows[0].wParam, WPARAM{TRUE});
  EXPECT_EQ(shows[1].wParam, WPARAM{FALSE});
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_NE(GetWindowLong(child, GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(Geometry, EnableWindowReportsThePreviousStateAndTellsTheWindow) {
  HWND w = Top();
  Log().Clear();
  EXPECT_FALSE(EnableWindow(w, FALSE));  // was enabled
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_DISABLED, 0);
  EXPECT_TRUE(EnableWindow(w, FALSE));  // already disabled: nothing sent
  EXPECT_TRUE(EnableWindow(w, TRUE));
  const auto enables = Log().Only({WM_ENABLE});
  // Three calls but two messages, because the repeated disable changed nothing.
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].wParam, WPARAM{FALSE});
  EXPECT_EQ(enables[1].wParam, WPARAM{TRUE});
  EXPECT_TRUE(IsWindowEnabled(w));
}

TEST_F(Geometry, LaterSiblingsLieOnTopUntilRaised) {
  HWND parent = Top(0, 0, 100, 100);
  HWND first = Child(parent, 1, 0, 0, 50, 50);
  HWND second = Child(parent, 2, 25, 25, 50, 50);
  // The child list runs from bottom to top, so GW_CHILD gives the lowest sibling and GW_HWNDNEXT
  // climbs.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
  // (30, 30) lies in both children, which overlap from 25 to 50. The parent sits at the screen
  // origin, so screen and client points agree here.
  EXPECT_EQ(WindowFromPoint(POINT{30, 30}), second);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{30, 30}), second);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{90, 5}), parent);
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{150, 5}), nullptr);
  ASSERT_TRUE(SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(WindowFromPoint(POINT{30, 30}), first);
  // Raising moved the first child to the end of the list, leaving the second at its head.
  EXPECT_EQ(GetWindow(parent, GW_CHILD), second);
}

}  // namespace
}  // namespace tw_test
