// BUTTON: the stylus and the Space key press it through its own procedure (BM_SETSTATE, seen
// by a subclass), a release over it clicks once, a release elsewhere does nothing; the
// owner-drawn style, read at paint time, leaves the face to the owner.
#include "control_test_support.h"

namespace tw_test {
namespace {

constexpr int kId = 1001;

// A subclass in front of the button, as a painted button is: records every BM_SETSTATE.
std::vector<WPARAM> statesSeen;
WNDPROC buttonProc = nullptr;
LRESULT StateSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == BM_SETSTATE) statesSeen.push_back(wParam);
  return CallWindowProc(buttonProc, hwnd, message, wParam, lParam);
}

class Button : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    button_ = Make(WC_BUTTON, u"On", WS_TABSTOP | BS_PUSHBUTTON, 20, 30, 60, 24, kId);
    ASSERT_NE(button_, nullptr);
    buttonProc = reinterpret_cast<WNDPROC>(
        SetWindowLong(button_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(StateSpy)));
    ASSERT_NE(buttonProc, nullptr);
    statesSeen.clear();
    Pump();
  }

  int Clicks() const {
    int n = 0;
    for (const Notice& c : Received(WM_COMMAND)) {
      EXPECT_EQ(c.wParam, MAKEWPARAM(kId, BN_CLICKED));
      EXPECT_EQ(c.lParam, reinterpret_cast<LPARAM>(button_));
      ++n;
    }
    return n;
  }

  HWND button_ = nullptr;
};

TEST_F(Button, StylusTapClicksOnceThroughItsOwnProcedure) {
  Down(button_, 30, 12);
  EXPECT_EQ(statesSeen, std::vector<WPARAM>{TRUE});
  EXPECT_EQ(SendMessage(button_, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_EQ(GetCapture(), button_);
  EXPECT_EQ(Clicks(), 0);
  Up(button_, 30, 12);
  EXPECT_EQ(statesSeen, (std::vector<WPARAM>{TRUE, FALSE}));
  EXPECT_EQ(SendMessage(button_, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Clicks(), 1);
  // The tap gave it the focus.
  EXPECT_EQ(GetFocus(), button_);
  EXPECT_EQ(SendMessage(button_, BM_GETSTATE, 0, 0) & BST_FOCUS, BST_FOCUS);
}

TEST_F(Button, MovesOutAndInToggleThePressAndOnlyAReleaseOverItClicks) {
  struct Case {
    std::vector<POINT> moves;
    POINT release;
    std::vector<WPARAM> states;
    int clicks;
  };
  const Case cases[] = {
      // Every release says FALSE, also when the press was already undone by moving off.
      {{{100, 12}}, {100, 12}, {TRUE, FALSE, FALSE}, 0},               // off and released there
      {{{100, 12}, {30, 5}}, {30, 5}, {TRUE, FALSE, TRUE, FALSE}, 1},  // off, back, released over
      {{{-5, 12}}, {30, 40}, {TRUE, FALSE, FALSE}, 0},                 // left of it, released below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks * 10 + static_cast<int>(c.moves.size()));
    statesSeen.clear();
    notices_.clear();
    Down(button_, 30, 12);
    for (POINT p : c.moves) Move(button_, p.x, p.y);
    Up(button_, c.release.x, c.release.y);
    EXPECT_EQ(statesSeen, c.states);
    EXPECT_EQ(Clicks(), c.clicks);
    EXPECT_EQ(GetCapture(), nullptr);
  }
}

TEST_F(Button, SpaceClicksWhenFocusedAndBmClickClicks) {
  SetFocus(button_);
  Pump();
  Key(VK_SPACE);
  EXPECT_EQ(statesSeen, (std::vector<WPARAM>{TRUE, FALSE}));
  EXPECT_EQ(Clicks(), 1);

  statesSeen.clear();
  notices_.clear();
  SendMessage(button_, BM_CLICK, 0, 0);
  EXPECT_EQ(statesSeen, (std::vector<WPARAM>{TRUE, FALSE}));
  EXPECT_EQ(Clicks(), 1);
}

TEST_F(Button, PressedFaceIsDrawnInverted) {
  const std::uint32_t up = Pixel(button_, 3, 3);
  Down(button_, 30, 12);
  const std::uint32_t down = Pixel(button_, 3, 3);
  Up(button_, 30, 12);
  EXPECT_NE(up, down);
  EXPECT_EQ(Pixel(button_, 3, 3), up);
  // A one-pixel frame on either face.
  EXPECT_EQ(Pixel(button_, 0, 0), 0x000000u);
  EXPECT_EQ(Pixel(button_, 59, 23), 0x000000u);
  // Text in the middle of the released face.
  EXPECT_GT(CountInk(button_), 2 * 60 + 2 * 24);
}

TEST_F(Button, OwnerDrawnStyleSetLaterLeavesTheFaceToTheOwner) {
  SetWindowLong(button_, GWL_STYLE, GetWindowLong(button_, GWL_STYLE) | BS_OWNERDRAW);
  EXPECT_EQ(SendMessage(button_, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON),
            0);
  // Whatever lies under the button stays: it draws no face.
  HDC dc = GetDC(button_);
  RECT all{0, 0, 60, 24};
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(dc, &all, green);
  DeleteObject(green);
  ReleaseDC(button_, dc);
  notices_.clear();
  InvalidateRect(button_, nullptr, TRUE);
  Pump();
  EXPECT_EQ(CountPixels(button_, 0x00C800), 60 * 24);
  const auto drawn = Received(WM_DRAWITEM);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].wParam, ODT_BUTTON);
  EXPECT_EQ(drawn[0].lParam, reinterpret_cast<LPARAM>(button_));
  // Still a button: a tap clicks.
  Tap(button_, 30, 12);
  EXPECT_EQ(Clicks(), 1);
}

}  // namespace
}  // namespace tw_test
