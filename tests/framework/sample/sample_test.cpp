// The sample program run whole, headless, through the host's test hooks: two screens with
// their headers, menu bars and accelerators, and the ways each screen ends.
#include <gtest/gtest.h>

#include "host/test_hooks.h"
#include "sample_program.h"

namespace {

// Screen rows: title bar 0..25, the frame from 26, the menu bar in the last 26 rows.
constexpr int kTop = 26;
constexpr int kWidth = 240;
constexpr std::uint32_t kRed = 0xFF0000;    // image 0 of the button strip
constexpr std::uint32_t kBlack = 0x000000;  // the header's line
constexpr std::uint32_t kTitleBlue = 0x0000C9;

bool AnyPixel(const platform::test::Program& p, int x0, int y0, int x1, int y1, std::uint32_t c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (p.Pixel(x, y) == c) return true;
  return false;
}

class Sample : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::Seen().aboutOpen = false;
    sample::Seen().aboutResult = -1;
    sample::Seen().aboutRuns = 0;
    sample::Seen().on = false;
    sample::Seen().mainResult = -1;
    ASSERT_TRUE(program.Start(&sample::Entry));
  }
  platform::test::Program program;
};

TEST_F(Sample, MainScreenShowsItsHeaderLaidOut) {
  // Buttons: Quit 3 px from the right edge, On/Off 2 px left of it, both 3 px from the top.
  const int quitLeft = kWidth - 3 - 18;
  const int onLeft = quitLeft - 2 - 18;
  EXPECT_EQ(program.Pixel(quitLeft + 9, kTop + 3 + 9), kRed);
  EXPECT_EQ(program.Pixel(onLeft + 9, kTop + 3 + 9), kRed);
  EXPECT_NE(program.Pixel(quitLeft + 9, kTop + 3 + 18 + 1), kRed);
  // The line across the whole width at y 24, and the blue title above it.
  for (int x : {0, 120, kWidth - 1}) EXPECT_EQ(program.Pixel(x, kTop + 24), kBlack) << x;
  EXPECT_TRUE(AnyPixel(program, 5, kTop + 5, 100, kTop + 24, kTitleBlue));
  EXPECT_FALSE(AnyPixel(program, 5, kTop + 25, 100, kTop + 40, kTitleBlue));
}

TEST_F(Sample, HeaderButtonsSwitchAndShareTheirPlace) {
  const int onX = kWidth - 3 - 18 - 2 - 18 + 9;
  const int buttonY = kTop + 3 + 9;
  ASSERT_TRUE(program.Tap(onX, buttonY));
  EXPECT_TRUE(sample::Seen().on);
  // Off now stands where On stood.
  ASSERT_TRUE(program.Tap(onX, buttonY));
  EXPECT_FALSE(sample::Seen().on);
}

TEST_F(Sample, AboutOpensFromTheKeysAndTheMenuBarAndEndsEveryWay) {
  struct Way {
    const char* what;
    std::function<bool()> close;
    int result;
  } ways[] = {
      {"escape", [&] { return program.Key("escape"); }, 2},
      {"its OK picture button", [&] { return program.Tap(kWidth - 3 - 9, kTop + 3 + 9); }, 1},
      {"the menu bar's Done", [&] { return program.Tap(20, 320 - 13); }, 1},
      {"the shell's ok", [&] { return program.Tap(kWidth - 14, 13); }, 1},
  };
  int runs = 0;
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(program.Key("ctrl+a"));
    ASSERT_TRUE(sample::Seen().aboutOpen);
    EXPECT_EQ(sample::Seen().aboutRuns, ++runs);
    ASSERT_TRUE(way.close());
    EXPECT_FALSE(sample::Seen().aboutOpen);
    EXPECT_EQ(sample::Seen().aboutResult, way.result);
  }
  // The main screen's own menu bar came back: its About button opens About again.
  ASSERT_TRUE(program.Tap(20, 320 - 13));
  EXPECT_TRUE(sample::Seen().aboutOpen);
  ASSERT_TRUE(program.Key("escape"));
  EXPECT_FALSE(sample::Seen().aboutOpen);
  EXPECT_TRUE(program.Running());
}

TEST_F(Sample, QuitWhileAboutIsOpenEndsBothScreens) {
  ASSERT_TRUE(program.Key("ctrl+a"));
  ASSERT_TRUE(sample::Seen().aboutOpen);
  ASSERT_TRUE(program.Close());  // the frame's WM_CLOSE posts the quit message
  auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
  EXPECT_EQ(sample::Seen().aboutResult, 2);
  EXPECT_EQ(sample::Seen().mainResult, 2);
}

TEST_F(Sample, CtrlQQuits) {
  ASSERT_TRUE(program.Key("ctrl+q"));
  auto code = program.WaitForExit();
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
}

}  // namespace
