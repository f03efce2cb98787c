// The progress bar and the trackbar: positions clamped to the range (also when the range
// changes), the bar filled in proportion, the thumb moved by the stylus and the keys.
#include "control_test_support.h"

namespace tw_test {
namespace {

using ProgressBar = ControlTest;
using Trackbar = ControlTest;

constexpr std::uint32_t kBar = 0x000080;  // the highlight colour the bar is filled with

TEST_F(ProgressBar, PositionsAreClampedAndTheOldOneReturned) {
  HWND meter = Make(PROGRESS_CLASS, u"Progress1", WS_BORDER, 10, 10, 100, 14);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(SendMessage(meter, PBM_GETPOS, 0, 0), 0);
  const struct {
    UINT message;
    WPARAM value;
    LRESULT previous;
    LRESULT now;
  } steps[] = {
      {PBM_SETPOS, 50, 0, 50},
      {PBM_SETPOS, 250, 50, 100},
      {PBM_SETPOS, static_cast<WPARAM>(-5), 100, 0},
      {PBM_DELTAPOS, 30, 0, 30},
      {PBM_DELTAPOS, 90, 30, 100},
      {PBM_DELTAPOS, static_cast<WPARAM>(-40), 100, 60},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(SendMessage(meter, s.message, s.value, 0), s.previous) << s.value;
    EXPECT_EQ(SendMessage(meter, PBM_GETPOS, 0, 0), s.now) << s.value;
  }
  // A narrower range takes the position with it.
  EXPECT_EQ(SendMessage(meter, PBM_SETRANGE, 0, MAKELPARAM(0, 40)), MAKELPARAM(0, 100));
  EXPECT_EQ(SendMessage(meter, PBM_GETPOS, 0, 0), 40);
  PBRANGE range{};
  EXPECT_EQ(SendMessage(meter, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
  EXPECT_EQ(range.iHigh, 40);
}

TEST_F(ProgressBar, FillsInProportionInsideItsBorder) {
  HWND meter = Make(PROGRESS_CLASS, u"", WS_BORDER, 10, 10, 104, 14);
  Pump();
  EXPECT_EQ(CountPixels(meter, kBar), 0);
  EXPECT_EQ(Pixel(meter, 0, 0), 0x000000u);  // the border
  EXPECT_EQ(Pixel(meter, 103, 13), 0x000000u);
  SendMessage(meter, PBM_SETPOS, 50, 0);
  Pump();
  const int half = CountPixels(meter, kBar);
  SendMessage(meter, PBM_SETPOS, 100, 0);
  Pump();
  const int full = CountPixels(meter, kBar);
  EXPECT_GT(full, 0);
  EXPECT_NEAR(half * 2, full, 20);  // one column of rounding either way
  EXPECT_LT(full, 104 * 14);        // the border stays
  EXPECT_EQ(Pixel(meter, 0, 7), 0x000000u);
}

TEST_F(Trackbar, PositionsAreClampedToTheCurrentRange) {
  HWND slider =
      Make(TRACKBAR_CLASS, u"Slider1", WS_TABSTOP | TBS_AUTOTICKS | TBS_TOP, 10, 10, 160, 32);
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(SendMessage(slider, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessage(slider, TBM_GETRANGEMAX, 0, 0), 100);
  const struct {
    UINT message;
    LPARAM value;
    LRESULT now;
  } steps[] = {
      {TBM_SETPOS, 250, 100},  // a stored trigger above the range
      {TBM_SETRANGE, MAKELPARAM(0, 100), 100},
      {TBM_SETPOS, 30, 30},
      {TBM_SETPOS, -3, 0},
      {TBM_SETPOS, 75, 75},
      {TBM_SETRANGE, MAKELPARAM(0, 50), 50},  // re-clamped
      {TBM_SETRANGE, MAKELPARAM(60, 90), 60},
  };
  for (const auto& s : steps) {
    SendMessage(slider, s.message, FALSE, s.value);
    EXPECT_EQ(SendMessage(slider, TBM_GETPOS, 0, 0), s.now) << s.value;
  }
  EXPECT_EQ(SendMessage(slider, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

class TrackbarInput : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    slider_ =
        Make(TRACKBAR_CLASS, u"", WS_TABSTOP | TBS_AUTOTICKS | TBS_TOP, 10, 40, 160, 32, 1017);
    ASSERT_NE(slider_, nullptr);
    SendMessage(slider_, TBM_SETTICFREQ, 10, 0);
    SendMessage(slider_, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel_));
    ASSERT_LT(channel_.left, channel_.right);
    Pump();
  }
  LRESULT Position() const { return SendMessage(slider_, TBM_GETPOS, 0, 0); }
  int MiddleY() const { return (channel_.top + channel_.bottom) / 2; }
  std::vector<WORD> ScrollCodes() const {
    std::vector<WORD> codes;
    for (const Notice& n : Received(WM_HSCROLL)) {
      EXPECT_EQ(n.lParam, reinterpret_cast<LPARAM>(slider_));
      codes.push_back(LOWORD(n.wParam));
    }
    return codes;
  }

  HWND slider_ = nullptr;
  RECT channel_{};
};

TEST_F(TrackbarInput, StylusOnTheChannelJumpsAndDragsTheThumb) {
  // The far ends of the channel are the ends of the range.
  Tap(slider_, channel_.right - 1, MiddleY());
  EXPECT_EQ(Position(), 100);
  Tap(slider_, channel_.left, MiddleY());
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(GetFocus(), slider_);

  // Held on the thumb and dragged to the middle of the channel, then past its end.
  notices_.clear();
  RECT thumb{};
  SendMessage(slider_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  Down(slider_, (thumb.left + thumb.right) / 2, MiddleY());
  EXPECT_EQ(Position(), 0);
  Move(slider_, (channel_.left + channel_.right) / 2, MiddleY());
  EXPECT_NEAR(static_cast<double>(Position()), 50.0, 1.0);
  Move(slider_, 400, MiddleY());  // outside the control: the stylus is still held
  EXPECT_EQ(Position(), 100);
  Up(slider_, 400, MiddleY());
  EXPECT_EQ(GetCapture(), nullptr);
  const std::vector<WORD> codes = ScrollCodes();
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), TB_THUMBTRACK);
  EXPECT_EQ(codes.back(), TB_ENDTRACK);
  const auto scrolls = Received(WM_HSCROLL);
  EXPECT_EQ(HIWORD(scrolls[scrolls.size() - 3].wParam),
            100);  // the last track carries the position
}

TEST_F(TrackbarInput, KeysStepByLineAndPageAndJumpToTheEnds) {
  SetFocus(slider_);
  SendMessage(slider_, TBM_SETPOS, TRUE, 50);
  const struct {
    int key;
    LRESULT now;
    WORD code;
  } steps[] = {
      {VK_RIGHT, 51, TB_LINEDOWN}, {VK_LEFT, 50, TB_LINEUP}, {VK_NEXT, 70, TB_PAGEDOWN},
      {VK_PRIOR, 50, TB_PAGEUP},   {VK_END, 100, TB_BOTTOM}, {VK_RIGHT, 100, TB_LINEDOWN},
      {VK_HOME, 0, TB_TOP},        {VK_LEFT, 0, TB_LINEUP},
  };
  for (const auto& s : steps) {
    notices_.clear();
    Key(s.key);
    EXPECT_EQ(Position(), s.now) << s.key;
    EXPECT_EQ(ScrollCodes(), (std::vector<WORD>{s.code, TB_ENDTRACK})) << s.key;
  }
}

TEST_F(TrackbarInput, ThumbIsDrawnWhereThePositionIs) {
  // Inside the channel its middle row is blank except where the thumb lies over it.
  auto thumbColumns = [&] {
    const std::vector<std::uint32_t> row = Row(slider_, MiddleY());
    std::vector<int> xs;
    for (int x = channel_.left + 1; x < channel_.right - 1; ++x) {
      if (row[static_cast<std::size_t>(x)] != 0xFFFFFF) xs.push_back(x);
    }
    return xs;
  };
  SendMessage(slider_, TBM_SETPOS, TRUE, 0);
  Pump();
  const std::vector<int> atLow = thumbColumns();
  SendMessage(slider_, TBM_SETPOS, TRUE, 100);
  Pump();
  const std::vector<int> atHigh = thumbColumns();
  ASSERT_FALSE(atLow.empty());
  ASSERT_FALSE(atHigh.empty());
  EXPECT_LT(atLow.back(), 40);
  EXPECT_GT(atHigh.front(), 120);
  EXPECT_EQ(atLow.size(), atHigh.size());
}

}  // namespace
}  // namespace tw_test
