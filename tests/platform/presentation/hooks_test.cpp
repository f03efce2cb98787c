// A whole program driven through the test hooks: taps, drags, keys, commands, focus,
// the clock, screenshots and the exit code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "host/shell.h"
#include "host/test_hooks.h"
#include "host/windows.h"
#include "platform/shell.h"
#include "platform/windows.h"
#include "png_reader.h"
#include "test_program.h"

namespace tw_test {
namespace {

using platform::test::Program;

// Starts a small test program through Program, acts on it as a user would, and checks the effect
// in two places: the pixels on the screen and the log the program keeps of the messages it got.
// The log outlives a single program, so SetUp empties it before each test. Start has to come first
// in a test; its arguments become the program's command line, which selects such things as the
// exit code or a timer. Tests that end the program call Close and then WaitForExit, which hands
// over the exit code.
class Hooks : public ::testing::Test {
 protected:
  void SetUp() override { ResetLog(); }

  // Starts the test program; the command line is `args`.
  void Start(std::vector<std::string> args = {}, bool manualTime = false) {
    Program::Options o;
    o.args = std::move(args);
    o.manualTime = manualTime;
    ASSERT_TRUE(program_.Start(TestWinMain, o));
  }
  int ButtonColour() {
    // Samples one point a little inside the corner; the first test below checks the remaining
    // pixels of the button.
    return static_cast<int>(program_.Pixel(kButtonRect.left + 5, kButtonRect.top + 5));
  }

  Program program_;
};

TEST_F(Hooks, TapsChangeWhatTheScreenShows) {
  Start();
  EXPECT_EQ(ButtonColour(), static_cast<int>(kBlue));
  EXPECT_EQ(program_.Pixel(150, 200), kWhite);
  ASSERT_TRUE(program_.Tap(60, 60));
  EXPECT_EQ(ButtonColour(), static_cast<int>(kRed));
  // Every pixel of the button, and none outside it.
  const platform::Surface s = program_.Screen();
  // Both loops go one pixel beyond each edge. right and bottom are exclusive, so x == right
  // already has to be white.
  for (int y = kButtonRect.top - 1; y <= kButtonRect.bottom; ++y) {
    for (int x = kButtonRect.left - 1; x <= kButtonRect.right; ++x) {
      const bool inside = x >= kButtonRect.left && x < kButtonRect.right && y >= kButtonRect.top &&
                          y < kButtonRect.bottom;
      // The mask drops the top byte, leaving the colour alone. ASSERT stops at the first wrong
      // pixel instead of reporting hundreds.
      ASSERT_EQ(s.At(x, y) & 0xFFFFFF, inside ? kRed : kWhite) << x << "," << y;
    }
  }
  ASSERT_TRUE(program_.Tap(200, 200));  // the top-level window takes it; the button stays
  EXPECT_EQ(ButtonColour(), static_cast<int>(kRed));
  // The top left corner belongs to the button, so this tap counts and turns it blue again.
  ASSERT_TRUE(program_.Tap(kButtonRect.left, kButtonRect.top));
  EXPECT_EQ(ButtonColour(), static_cast<int>(kBlue));
  // Three taps were made, but the one at 200,200 missed the button and is not counted.
  EXPECT_EQ(Log().taps, 2);
  // A point off the screen gives 0xFFFFFFFF, which differs from kWhite. Columns run from 0 to 239,
  // so 240 is the first one outside.
  EXPECT_EQ(program_.Pixel(-1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(program_.Pixel(240, 0), 0xFFFFFFFFu);
}

TEST_F(Hooks, ADragMovesTheStylusBetweenItsEnds) {
  Start();
  ASSERT_TRUE(program_.Drag(30, 50, 90, 70));
  const ProgramLog log = Log();
  // The whole drag counts as a single tap, which is why the button ends up red.
  EXPECT_EQ(log.taps, 1);
  // Only a lower bound is set, so the number of steps in between may change.
  EXPECT_GE(log.moves, 2);
  // The button holds the capture: the last move is in its own coordinates.
  EXPECT_EQ(log.lastMove.x, 90 - kButtonRect.left);
  EXPECT_EQ(log.lastMove.y, 70 - kButtonRect.top);
  EXPECT_EQ(ButtonColour(), static_cast<int>(kRed));
}

TEST_F(Hooks, KeysReachTheFocusWindowWithTheirModifiers) {
  Start();
  ASSERT_TRUE(program_.Key("a"));
  ASSERT_TRUE(program_.Key("ctrl+q"));
  ASSERT_TRUE(program_.Key("shift+tab"));
  ASSERT_TRUE(program_.Key("escape"));
  // An unknown name is refused and, as the exact comparison below shows, leaves no key behind.
  EXPECT_FALSE(program_.Key("no-such-key"));
  const ProgramLog log = Log();
  std::vector<std::tuple<WPARAM, bool, bool>> pressed;
  for (const KeyEntry& k : log.keys) {
    EXPECT_EQ(k.hwnd, log.button);
    // The modifiers may be logged as keys of their own; they are left out so that ctrl+q counts as
    // one entry, 'Q' with ctrl set.
    if (k.key != VK_CONTROL && k.key != VK_SHIFT) pressed.emplace_back(k.key, k.ctrl, k.shift);
  }
  const std::vector<std::tuple<WPARAM, bool, bool>> expected{
      {'A', false, false}, {'Q', true, false}, {VK_TAB, false, true}, {VK_ESCAPE, false, false}};
  EXPECT_EQ(pressed, expected);
}

TEST_F(Hooks, HelpAndCommandsGoToTheTopLevelWindow) {
  Start();
  ASSERT_TRUE(program_.Key("f1"));
  // 40008 is above 32767, so it would come back changed if the id passed through a signed 16-bit
  // value.
  ASSERT_TRUE(program_.Command(40008));
  ASSERT_TRUE(program_.Command(1));
  const ProgramLog log = Log();
  EXPECT_EQ(log.helps, 1);
  EXPECT_TRUE(log.keys.empty());  // F1 is no key for the program
  EXPECT_EQ(log.commands, (std::vector<WPARAM>{40008, 1}));
}

TEST_F(Hooks, FocusOutAndInDeactivateAndActivate) {
  Start();
  // Starting may already have logged activations, so the two new ones are found by counting from
  // here.
  const std::size_t before = Log().activations.size();
  program_.FocusOut();
  program_.FocusIn();
  const ProgramLog log = Log();
  ASSERT_EQ(log.activations.size(), before + 2);
  EXPECT_EQ(log.activations[before], WA_INACTIVE);
  EXPECT_EQ(log.activations[before + 1], WA_ACTIVE);
}

TEST_F(Hooks, CloseEndsTheProgramWithItsExitCode) {
  Start({"42", "two words"});
  // The argument with a space is quoted in the joined command line; the plain one is not.
  EXPECT_EQ(Log().commandLine, u"42 \"two words\"");
  EXPECT_TRUE(program_.Running());
  ASSERT_TRUE(program_.Close());
  EXPECT_EQ(program_.WaitForExit(), std::optional<int>(42));
  EXPECT_FALSE(program_.Running());
  EXPECT_FALSE(platform::windows::AnyTopLevelVisible());
}

TEST_F(Hooks, TheNarrowEntryGetsTheSameCommandLine) {
  Program::Options o;
  o.args = {"7"};
  // The log holds UTF-16 text for this entry too, so the same kind of comparison works.
  ASSERT_TRUE(program_.Start(TestWinMainA, o));
  EXPECT_EQ(Log().commandLine, u"7");
  program_.Close();
  EXPECT_EQ(program_.WaitForExit(), std::optional<int>(7));
}

TEST_F(Hooks, AdvancingTheClockFiresEachTimerTick) {
  Start({"timer"}, /*manualTime=*/true);
  EXPECT_EQ(Log().timers, 0);
  ASSERT_TRUE(program_.AdvanceClock(1000));
  // Ten ticks in 1000 ms means one every 100 ms, and each is delivered even though the clock moves
  // in one go. The next 50 ms reach 1050 and fire nothing; another 50 reach 1100 and fire the
  // eleventh.
  EXPECT_EQ(Log().timers, 10);
  ASSERT_TRUE(program_.AdvanceClock(50));
  EXPECT_EQ(Log().timers, 10);
  ASSERT_TRUE(program_.AdvanceClock(50));
  EXPECT_EQ(Log().timers, 11);
}

TEST_F(Hooks, AdvancingNeedsManualTime) {
  Start();
  // With real time running, the call reports failure instead of moving the clock.
  EXPECT_FALSE(program_.AdvanceClock(100));
}

TEST_F(Hooks, ScreenshotsReadBackAsTheScreen) {
  Start();
  program_.Tap(60, 60);
  // The process id in the name keeps test processes that run at the same time from sharing a file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tw_hooks_" + std::to_string(getpid()) + ".png"))
          .string();
  ASSERT_TRUE(program_.SavePng(path));
  const std::optional<platform::Surface> png = ReadPng(path);
  // Deleted before the checks, so a failing one leaves no file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 240);
  EXPECT_EQ(png->height, 320);
  EXPECT_EQ(png->pixels, program_.Screen().pixels);
  // The tapped point must be red, so two equal but blank images would not pass.
  EXPECT_EQ(png->At(60, 60), kRed);
  EXPECT_FALSE(program_.SavePng("/nonexistent/dir/x.png"));
}

TEST_F(Hooks, TheShellComesAndGoesWithTheProgram) {
  Start();
  EXPECT_TRUE(platform::shell::IsRunning());
  EXPECT_NE(program_.Pixel(5, 5), kWhite);  // the title bar lies over the program's window
  program_.Close();
  // The shell is checked only after the program has ended, since it goes away along with it.
  ASSERT_TRUE(program_.WaitForExit().has_value());
  EXPECT_FALSE(platform::shell::IsRunning());
  EXPECT_FALSE(platform::windows::AnyTopLevelVisible());

  Program bare;
  Program::Options o;
  o.shell = false;
  ASSERT_TRUE(bare.Start(TestWinMain, o));
  EXPECT_FALSE(platform::shell::IsRunning());
  // The same point as above now shows the program's own window, as no title bar covers it.
  EXPECT_EQ(bare.Pixel(5, 5), kWhite);
}

TEST(HooksWithoutWindow, StartFailsWhenNoWindowComes) {
  Program p;
  Program::Options o;
  // Limits how long Start waits for a window that will not come.
  o.showTimeoutMs = 200;
  // An entry that ends without showing anything.
  ASSERT_FALSE(p.Start([](HINSTANCE, HINSTANCE, LPWSTR, int) { return 5; }, o));
  // The entry did run, so its return value can still be fetched after Start has failed.
  EXPECT_EQ(p.WaitForExit(), std::optional<int>(5));
  EXPECT_FALSE(p.Start(TestWinMain));  // one program per object
}

}  // namespace
}  // namespace tw_test
