// How the display moves on the 100 ms timer: the start-up sweep, the easing towards a
// reading, the hold that blanks the display, the mode transitions and the input indicator.
// Time is the host's manual clock; ticks arrive as WM_TIMER through the message queue.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "host/clock.h"
#include "platform/windows.h"

namespace display_test {
namespace {

namespace clk = platform::clock;

// The note area, both numbers and the needle are all blank.
::testing::AssertionResult Blank(const platform::Surface& s) {
  if (!LitSegments(s).empty()) return ::testing::AssertionFailure() << "the needle is lit";
  // These rectangles are the areas grown by one pixel right and down, as the display erases them:
  // the note area (4, 4)-(52, 32) is checked to (53, 33). The indicator is left out, so a display
  // can pass as blank and still show the guitar.
  if (auto r = AllColour(s, 4, 4, 53, 33, kBlack); !r) return r << " (note area)";
  if (auto r = AllColour(s, 4, 36, 41, 46, kBlack); !r) return r << " (reference)";
  if (auto r = AllColour(s, 186, 28, 223, 38, kBlack); !r) return r << " (measured)";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsGuitar(const platform::Surface& s) {
  return ShowsArt(s, 212, 4, kIndicatorBitmap, 0, 10, 20);
}

using DisplayMotionTest = DisplayTest;

// The needle moves a fifteenth of the scale per step, down to -0.5 and back to 0.5, fifteen steps
// each way. The tick after the last step clears the display and stops the timer but leaves the
// mode at Sweep.
TEST_F(DisplayMotionTest, SweepRunsThirtyStepsThenClearsAndStops) {
  // The centres fit 18 + 36 * position, rounded. The first step is at 0.5 - 1/15 = 0.4333, so 18 +
  // 15.6 = 33.6 gives 34; the 15th is at -0.5 and gives 0; the 30th is at 0.5 and gives 36.
  const int centres[] = {34, 31, 29, 26, 24, 22, 19, 17, 14, 12, 10, 7,  5,  2,  0,
                         2,  5,  7,  10, 12, 14, 17, 19, 22, 24, 26, 29, 31, 34, 36};
  SwitchOn();  // the first step at once
  for (int step = 0; step < 30; ++step) {
    SCOPED_TRACE(step);
    if (step > 0) {
      clk::Advance(99);
      Pump();
      ASSERT_EQ(LitSegments(BackBuffer()), GroupAround(centres[step - 1]))
          << "no tick before 100 ms";
      clk::Advance(1);
      Pump();
    }
    EXPECT_EQ(LitSegments(BackBuffer()), GroupAround(centres[step]));
    EXPECT_EQ(LitSegments(Screen()), GroupAround(centres[step]));
  }
  Tick();  // the 31st
  EXPECT_TRUE(Blank(BackBuffer()));
  EXPECT_TRUE(Blank(Screen()));
  EXPECT_FALSE(Display().IsAnimating());
  EXPECT_EQ(Display().Mode(), DisplayMode::Sweep);
  EXPECT_DOUBLE_EQ(Display().NeedlePosition(), 0.5) << "cleared, but the position is kept";
  MSG m;
  // Time passes without Pump, so a timer still running would leave a WM_TIMER for the peek to
  // find.
  clk::Advance(1000);
  EXPECT_FALSE(PeekMessage(&m, ControlHandle(), WM_TIMER, WM_TIMER, PM_NOREMOVE))
      << "the timer stopped";
}

TEST_F(DisplayMotionTest, NeedleEasesAQuarterOfTheWayPerTick) {
  Display().ShowFrequency(600.0);  // target 0.2711, from the middle
  const double target = Display().NeedleTargetPosition();
  double expected = 0.0;
  for (int tick = 1; tick <= 12; ++tick) {
    SCOPED_TRACE(tick);
    // The timer was stopped, so ShowFrequency already made the first tick; only later passes need
    // one.
    if (tick > 1) Tick();
    // Three parts old position, one part target: first 0.2711 * 0.25 = 0.0678, then (0.0678 * 3 +
    // 0.2711) * 0.25 = 0.1186. Each tick leaves three quarters of the gap, so after twelve about
    // 0.0086 remains, and the mode turns to Hold without the needle reaching the target exactly.
    expected = (expected * 3.0 + target) * 0.25;
    EXPECT_DOUBLE_EQ(Display().NeedlePosition(), expected);
    EXPECT_EQ(Display().Mode(), tick < 12 ? DisplayMode::Track : DisplayMode::Hold);
  }
  EXPECT_TRUE(Display().IsAnimating()) << "the hold needs the timer";
}

TEST_F(DisplayMotionTest, HoldClearsOnThe22ndTickAndStopsTheTimer) {
  Display().ShowFrequency(446.0);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Display().HoldCountdown(), 20);
  const std::vector<int> lit = LitSegments(BackBuffer());
  ASSERT_EQ(lit, GroupAround(22));
  // The count starts at 20, reaches 0 on the 20th tick and -1 on the 21st with the picture
  // unchanged. The 22nd takes it to -2 and clears.
  for (int tick = 1; tick <= 21; ++tick) {
    SCOPED_TRACE(tick);
    Tick();
    ASSERT_EQ(LitSegments(BackBuffer()), lit);
    ASSERT_TRUE(ShowsNumber(BackBuffer(), 186, 28, "446.00"));
    ASSERT_TRUE(Display().IsAnimating());
  }
  Tick();
  EXPECT_TRUE(Blank(BackBuffer()));
  EXPECT_TRUE(Blank(Screen()));
  EXPECT_FALSE(Display().IsAnimating());
  EXPECT_EQ(Display().Mode(), DisplayMode::Hold);
  EXPECT_TRUE(SaveZoomed(Screen(), "display-cleared.png"));
}

// The indicator state runs 1, 2, 3, 0: a reading sets it to 1, the next tick shows the guitar (2),
// another keeps it (3), and the one after erases it (0). Here the first of these ticks comes with
// the reading itself.
TEST_F(DisplayMotionTest, IndicatorShowsForTwoTicksAfterEachReading) {
  Display().ShowFrequency(446.0);  // the immediate tick shows it
  EXPECT_EQ(Display().IndicatorState(), 2);
  EXPECT_TRUE(ShowsGuitar(Screen()));
  Tick();
  EXPECT_TRUE(ShowsGuitar(Screen()));
  EXPECT_TRUE(ShowsGuitar(BackBuffer()));
  Tick();
  EXPECT_TRUE(AllColour(Screen(), 212, 4, 223, 25, kBlack));
  EXPECT_TRUE(AllColour(BackBuffer(), 212, 4, 223, 25, kBlack));

  // Readings every other tick keep it lit, also those that change nothing else.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // 446.001 rounds to the same hundredth as 446.0, so only the indicator restarts. The reading
    // puts its state back to 1, and two ticks bring it no further than 3, so the erase step is not
    // reached.
    Display().ShowFrequency(446.001);
    Tick();
    EXPECT_TRUE(ShowsGuitar(Screen()));
    Tick();
    EXPECT_TRUE(ShowsGuitar(Screen()));
  }
}

TEST_F(DisplayMotionTest, IndicatorStaysWhenTheTimerStopsBeforeItsErase) {
  Display().ShowFrequency(440.0);  // settles at once: Hold, countdown 20
  ASSERT_EQ(Display().Mode(), DisplayMode::Hold);
  // Twenty ticks take the hold count to 0, two short of the clear. The late reading does not
  // refill it but sets the indicator state to 1; the two ticks left take that to 2 and 3, and the
  // erase would need a third.
  for (int tick = 1; tick <= 20; ++tick) Tick();
  Display().ShowFrequency(440.001);  // same hundredth: only the indicator
  Tick();                            // 21st: guitar shown
  Tick();                            // 22nd: cleared, timer stopped, guitar still there
  ASSERT_FALSE(Display().IsAnimating());
  EXPECT_TRUE(Blank(Screen()));
  EXPECT_TRUE(ShowsGuitar(Screen()));
  EXPECT_EQ(Display().IndicatorState(), 3);

  // It goes once the timer runs again and the blink reaches its erase step: here the
  // first tick of the next switch-on.
  SwitchOn();
  // The timer was stopped, so SwitchOn ticks at once, and that tick takes the state from 3 to 0.
  EXPECT_TRUE(AllColour(Screen(), 212, 4, 223, 25, kBlack));
  EXPECT_EQ(Display().IndicatorState(), 0);
}

// Clear resets the note number but not the last frequency. A reading is compared by hundredths
// with the frequency kept, so repeating the tone draws nothing, while another value draws note and
// numbers anew.
TEST_F(DisplayMotionTest, ClearKeepsTheLastFrequencySoASteadyToneStaysBlank) {
  Display().ShowFrequency(440.0);
  Display().Clear();
  EXPECT_EQ(Display().LastFrequency(), 440.0);
  EXPECT_EQ(Display().LastNoteNumber(), 0.0);
  EXPECT_TRUE(Blank(BackBuffer()));

  Display().ShowFrequency(440.004);
  EXPECT_TRUE(Blank(BackBuffer())) << "same hundredth: stays blank";
  EXPECT_EQ(Display().IndicatorState(), 1);

  // 441 Hz has the same nearest note as 440 Hz. Letter and reference are drawn again because Clear
  // reset the note number; without a clear they would be left alone.
  Display().ShowFrequency(441.0);
  const platform::Surface buffer = BackBuffer();
  EXPECT_TRUE(ShowsArt(buffer, 4, 4, kLetterBitmap, 5 * 24, 24, 28));
  EXPECT_TRUE(ShowsNumber(buffer, 4, 36, "440.00"));
  EXPECT_TRUE(ShowsNumber(buffer, 186, 28, "441.00"));
}

// From Idle, such readings set the indicator state to 1 but start no timer, so the guitar still
// waits for a tick to show it. The last frequency stays 0.0: a NaN or an infinity is not kept for
// comparison with later readings.
TEST_F(DisplayMotionTest, ReadingsOfZeroOnlyBlinkTheIndicator) {
  Display().ShowFrequency(0.004);  // rounds to 0.00
  Display().ShowFrequency(0.0);
  // Nor do readings that are not a finite number.
  Display().ShowFrequency(std::numeric_limits<double>::quiet_NaN());
  Display().ShowFrequency(std::numeric_limits<double>::infinity());
  Display().ShowFrequency(-std::numeric_limits<double>::infinity());
  EXPECT_EQ(Display().IndicatorState(), 1);
  EXPECT_EQ(Display().Mode(), DisplayMode::Idle);
  EXPECT_FALSE(Display().IsAnimating());
  EXPECT_EQ(Display().LastFrequency(), 0.0);
  EXPECT_TRUE(Blank(BackBuffer()));
}

TEST_F(DisplayMotionTest, DestroyingTheWindowStopsTheTimerAndUnbinds) {
  Display().ShowFrequency(600.0);
  ASSERT_TRUE(Display().IsAnimating());
  // The class was registered with DefWindowProc, so a different procedure here shows that Attach
  // took the window over and there is a binding to undo.
  const WNDPROC bound = reinterpret_cast<WNDPROC>(GetWindowLongPtr(ControlHandle(), GWL_WNDPROC));
  EXPECT_NE(bound, &DefWindowProc);
  DestroyWindow(control);
  control = nullptr;
  EXPECT_FALSE(Display().IsAnimating());
  EXPECT_EQ(Display().Handle(), nullptr);
  // Five timer periods pass. The peek has no window filter, so a tick for any window of this
  // thread would be found.
  clk::Advance(500);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

// The mode transitions: a starting state, one event, and what it leads to.
constexpr int kAny = std::numeric_limits<int>::min();
// The rows are built before any fixture exists, so arrange and act are functions that get the
// running test as an argument. The marker kAny is the smallest int because 0 and -2 are real
// values of the counts.
struct Transition {
  const char* name;
  std::function<void(DisplayTest&)> arrange;
  std::function<void(DisplayTest&)> act;
  DisplayMode mode;
  int holdCountdown;  // kAny: not checked
  int sweepStep;      // kAny: not checked
  bool animating;
  double needle;
  // Judged by the last note number, which is 0.0 after a clear.
  bool noteShown;
};

void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

// A derived class may reach protected members only through its own type, hence the casts from
// DisplayTest. They are valid because the test body passes itself; handing in another fixture
// would be undefined behaviour.
class TransitionTest : public DisplayTest, public ::testing::WithParamInterface<Transition> {
 public:
  // Test bodies reach the fixture's protected helpers through these.
  static void On(DisplayTest& t) { static_cast<TransitionTest&>(t).SwitchOn(); }
  static void Off(DisplayTest& t) { static_cast<TransitionTest&>(t).SwitchOff(); }
  static void Ticks(DisplayTest& t, int n) {
    for (int i = 0; i < n; ++i) static_cast<TransitionTest&>(t).Tick();
  }
  static void Read(DisplayTest& t, double hz) {
    static_cast<TransitionTest&>(t).Display().ShowFrequency(hz);
  }
};

TEST_P(TransitionTest, LeadsToTheExpectedState) {
  const Transition& row = GetParam();
  row.arrange(*this);
  row.act(*this);
  const TunerDisplay& d = Display();
  EXPECT_EQ(d.Mode(), row.mode);
  if (row.holdCountdown != kAny) {
    EXPECT_EQ(d.HoldCountdown(), row.holdCountdown);
  }
  if (row.sweepStep != kAny) {
    EXPECT_EQ(d.SweepStep(), row.sweepStep);
  }
  EXPECT_EQ(d.IsAnimating(), row.animating);
  EXPECT_NEAR(d.NeedlePosition(), row.needle, 1e-12);
  EXPECT_EQ(d.LastNoteNumber() != 0.0, row.noteShown);
}

// 446 Hz: target 0.107422646903574; one tick from the middle gives a quarter of it.
const double k446OneTick = 0.107422646903574 * 0.25;

using T = TransitionTest;
// After the name, the fields are arrange, act, mode, hold count, sweep step, timer running, needle
// and note shown. A new reading or a switch-on ticks at once only if the timer was stopped. With
// it running the needle waits, so 600 Hz right after 446 Hz still shows the quarter step towards
// 446.
INSTANTIATE_TEST_SUITE_P(Display, TransitionTest,
                         ::
                             testing::Values(Transition{"IdleOnSweeps", [](DisplayTest&) {}, T::On,
                                                        DisplayMode::Sweep, 20, 14, true,
                                                        0.5 - 1.0 / 15.0, false},
                                             Transition{"IdleReadingTracksAtOnce",
                                                        [](DisplayTest&) {},
                                                        [](DisplayTest& t) { T::Read(t, 446.0); },
                                                        DisplayMode::Track, kAny, kAny, true,
                                                        k446OneTick, true},
                                             Transition{
                                                 "ClearedHoldReadingRestartsTheTimerWithATick",
                                                 [](DisplayTest& t) {
                                                   // These ticks run the hold out and stop the timer,
                                                   // so the 446 Hz reading starts it again with a tick
                                                   // of its own.
                                                   T::Read(t, 440.0);
                                                   T::Ticks(t, 22);
                                                 },
                                                 [](DisplayTest& t) { T::Read(t, 446.0); },
                                                 DisplayMode::Track, kAny, kAny, true, k446OneTick,
                                                 true},
                                             Transition{
                                                 "TrackReadingWithTheTimerRunningWaitsForTheTick",
                                                 [](DisplayTest& t) { T::Read(t, 446.0); },
                                                 [](DisplayTest& t) { T::Read(t, 600.0); },
                                                 DisplayMode::Track, kAny, kAny, true, k446OneTick,
                                                 true},
                                             Transition{"SweepFirstHalfReadingKeepsSweeping",
                                                        [](DisplayTest& t) {
                                                          // Switch-on leaves step 14 and five ticks leave 9.
                                                          // The reading draws its note, but the mode stays
                                                          // Sweep and the next tick goes to 8, seven steps
                                                          // from the right end: 0.5 - 7/15 = 0.0333.
                                                          T::On(t);
                                                          T::Ticks(t, 5);
                                                        },
                                                        [](DisplayTest& t) {
                                                          T::Read(t, 446.0);
                                                          T::Ticks(t, 1);
                                                        },
                                                        DisplayMode::Sweep, kAny, 8, true,
                                                        0.5 - 7.0 / 15.0, true},
                                             Transition{
                                                 "SweepSecondHalfReadingClearsAndTracks",
                                                 [](DisplayTest& t) {
                                                   T::On(t);
                                                   T::Ticks(t, 14);  // sweepStep 0: the needle at
                                                                     // the left end
                                                 },
                                                 [](DisplayTest& t) {
                                                   // At step 0 a reading ends the sweep. The timer is
                                                   // running, so the needle moves only with the tick,
                                                   // easing from the left end: (-0.5 * 3 + 0.1074) *
                                                   // 0.25 = -0.3481.
                                                   T::Read(t, 446.0);
                                                   T::Ticks(t, 1);
                                                 },
                                                 DisplayMode::Track, kAny, 0, true,
                                                 (-0.5 * 3.0 + 0.107422646903574) * 0.25, true},
                                             Transition{
                                                 "TrackSettledEntersHold", [](DisplayTest&) {},
                                                 [](DisplayTest& t) { T::Read(t, 440.0); },
                                                 DisplayMode::Hold, 20, kAny, true, 0.0, true},
                                             Transition{"HoldTickCountsDown",
                                                        [](DisplayTest& t) { T::Read(t, 440.0); },
                                                        [](DisplayTest& t) { T::Ticks(t, 3); },
                                                        DisplayMode::Hold, 17, kAny, true, 0.0,
                                                        true},
                                             Transition{"HoldRunOutClearsAndStops",
                                                        [](DisplayTest& t) { T::Read(t, 440.0); },
                                                        [](DisplayTest& t) { T::Ticks(t, 22); },
                                                        DisplayMode::Hold, -2, kAny, false, 0.0,
                                                        false},
                                             Transition{"TrackOffFreezesTheNeedle",
                                                        [](DisplayTest& t) {
                                                          // The reading's own tick moves the needle a quarter
                                                          // of the way. Switching off enters Hold with 20, and
                                                          // five ticks count that to 15 without moving the
                                                          // needle.
                                                          T::Read(t, 446.0);
                                                          T::Off(t);
                                                        },
                                                        [](DisplayTest& t) { T::Ticks(t, 5); },
                                                        DisplayMode::Hold, 15, kAny, true,
                                                        k446OneTick, true},
                                             Transition{"SweepOffHolds",
                                                        [](DisplayTest& t) { T::On(t); }, T::Off,
                                                        DisplayMode::Hold, 20, 14,
                                                        true, 0.5 - 1.0 / 15.0, false},
                                             Transition{"HoldOffChangesNothing",
                                                        [](DisplayTest& t) {
                                                          // Three ticks leave 17, and asking for Hold again
                                                          // does not put the count back to 20.
                                                          T::Read(t, 440.0);
                                                          T::Ticks(t, 3);
                                                        },
                                                        T::Off, DisplayMode::Hold, 17, kAny, true,
                                                        0.0, true},
                                             Transition{"OnWhileRunningHasNoImmediateTick",
                                                        [](DisplayTest& t) { T::Read(t, 446.0); },
                                                        T::On, DisplayMode::Sweep, 20, 15, true,
                                                        k446OneTick, false},
                                             Transition{"OnAfterTheHoldRanOutSweepsAtOnce",
                                                        [](DisplayTest& t) {
                                                          // The count has run to -2 and the mode is already
                                                          // Hold, so switch-on does not refill it. The timer
                                                          // is stopped, so the first sweep step, 15 to 14,
                                                          // comes at once.
                                                          T::Read(t, 440.0);
                                                          T::Ticks(t, 22);
                                                        },
                                                        T::On, DisplayMode::Sweep, -2, 14, true,
                                                        0.5 - 1.0 / 15.0, false}),
                         [](const ::testing::TestParamInfo<Transition>& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and each must be unique in the suite.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace display_test
