// Timer on manual host time: it owns exactly the timer it started, and a stopped Timer
// never touches a timer that now belongs to someone else.
#include "framework/timer.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "host/clock.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace {

namespace clk = platform::clock;
using Fired = std::vector<std::pair<HWND, UINT_PTR>>;

int callbackCalls = 0;
void CountTick(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) ++callbackCalls;
}

class TimerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.lpszClassName = u"TwTimerTestWindow";
    RegisterClass(&wc);
  }
  void SetUp() override {
    clk::UseManualTime(1000);
    window = Make();
  }
  void TearDown() override {
    for (HWND w : made) DestroyWindow(w);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    clk::UseRealTime();
  }
  HWND Make() {
    HWND w = CreateWindowEx(0, u"TwTimerTestWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandle(nullptr), nullptr);
    EXPECT_NE(w, nullptr);
    made.push_back(w);
    return w;
  }
  // The WM_TIMER messages due now, as (window, id), taking each.
  static Fired Take() {
    Fired out;
    MSG m;
    while (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
      out.emplace_back(m.hwnd, m.wParam);
    return out;
  }

  HWND window = nullptr;
  std::vector<HWND> made;
};

TEST_F(TimerTest, StartsAWindowTimerAndStopsIt) {
  Timer timer;
  EXPECT_EQ(timer.Start(window, 1, 100, nullptr), 1u);
  EXPECT_TRUE(timer.IsRunning());
  EXPECT_EQ(timer.Window(), window);
  clk::Advance(100);
  EXPECT_EQ(Take(), (Fired{{window, 1}}));

  EXPECT_EQ(timer.Stop(), TRUE);
  EXPECT_FALSE(timer.IsRunning());
  clk::Advance(500);
  EXPECT_EQ(Take(), Fired{});
}

TEST_F(TimerTest, ACallbackTimerCallsTheCallbackWhenDispatched) {
  Timer timer;
  callbackCalls = 0;
  ASSERT_EQ(timer.Start(window, 3, 50, CountTick), 3u);
  clk::Advance(50);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE));
  DispatchMessage(&m);
  EXPECT_EQ(callbackCalls, 1);
}

TEST_F(TimerTest, StopOfAStoppedTimerReturnsTrueAndLeavesOthersAlone) {
  Timer never;
  EXPECT_EQ(never.Stop(), TRUE);

  Timer timer;
  timer.Start(window, 1, 100, nullptr);
  EXPECT_EQ(timer.Stop(), TRUE);
  // The same window and id now belong to someone else; a second Stop must not kill it.
  ASSERT_EQ(SetTimer(window, 1, 100, nullptr), 1u);
  EXPECT_EQ(timer.Stop(), TRUE);
  clk::Advance(100);
  EXPECT_EQ(Take(), (Fired{{window, 1}}));
  KillTimer(window, 1);
}

TEST_F(TimerTest, StopPassesOnTheSystemsResult) {
  Timer timer;
  timer.Start(window, 1, 100, nullptr);
  KillTimer(window, 1);  // killed behind the owner's back
  EXPECT_EQ(timer.Stop(), FALSE);
  EXPECT_FALSE(timer.IsRunning());
}

TEST_F(TimerTest, DestructionStopsOnlyARunningTimer) {
  HWND other = Make();
  {
    Timer running;
    running.Start(window, 1, 100, nullptr);
    Timer stopped;
    stopped.Start(other, 1, 100, nullptr);
    stopped.Stop();
    ASSERT_EQ(SetTimer(other, 1, 100, nullptr), 1u);
  }
  clk::Advance(100);
  EXPECT_EQ(Take(), (Fired{{other, 1}}));
}

TEST_F(TimerTest, StartingAgainReplacesTheRunningTimer) {
  HWND other = Make();
  Timer timer;
  timer.Start(window, 1, 100, nullptr);
  timer.Start(other, 2, 100, nullptr);
  clk::Advance(100);
  EXPECT_EQ(Take(), (Fired{{other, 2}}));

  // A start the system refuses leaves the Timer stopped.
  DestroyWindow(other);
  EXPECT_EQ(timer.Start(other, 2, 100, nullptr), 0u);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(timer.Stop(), TRUE);
}

}  // namespace
