// Timers on manual host time: keyed by window and id, never piling up, killed singly.
#include "window_test_support.h"

namespace tw_test {
namespace {

namespace clk = platform::clock;

class Timers : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    clk::UseManualTime(1000);
  }
  // The WM_TIMER messages waiting now, as (window, id), taking each.
  static std::vector<std::pair<HWND, UINT_PTR>> Take() {
    std::vector<std::pair<HWND, UINT_PTR>> out;
    MSG m;
    while (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
      out.emplace_back(m.hwnd, m.wParam);
    return out;
  }
};

using Fired = std::vector<std::pair<HWND, UINT_PTR>>;

TEST_F(Timers, TwoWindowsUseTheSameIdIndependently) {
  HWND dialog = Make(0, 0, 0, 10, 10);
  HWND display = Make(0, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(dialog, 1, 600, nullptr), 1u);
  ASSERT_EQ(SetTimer(display, 1, 100, nullptr), 1u);
  clk::Advance(99);
  EXPECT_EQ(Take(), Fired{});
  clk::Advance(1);
  EXPECT_EQ(Take(), (Fired{{display, 1}}));
  // Killing the display's timer leaves the dialog's running.
  EXPECT_TRUE(KillTimer(display, 1));
  EXPECT_FALSE(KillTimer(display, 1));
  EXPECT_FALSE(KillTimer(dialog, 2));
  clk::Advance(500);
  EXPECT_EQ(Take(), (Fired{{dialog, 1}}));
}

TEST_F(Timers, NeverPileUpAndTheNextIsDueAnIntervalAfterRetrieval) {
  HWND w = Make(0, 0, 0, 10, 10);
  SetTimer(w, 7, 100, nullptr);
  clk::Advance(1000);  // ten intervals pass unserved
  EXPECT_EQ(Take(), (Fired{{w, 7}}));
  clk::Advance(99);
  EXPECT_EQ(Take(), Fired{});
  clk::Advance(1);
  EXPECT_EQ(Take(), (Fired{{w, 7}}));
  // Looking without taking leaves it due.
  clk::Advance(100);
  MSG m;
  EXPECT_TRUE(PeekMessage(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
  EXPECT_EQ(Take(), (Fired{{w, 7}}));
}

TEST_F(Timers, SettingAgainReplacesAndDestroyingKillsThem) {
  HWND w = Make(0, 0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  clk::Advance(50);
  SetTimer(w, 1, 300, nullptr);  // restarts with the new interval
  clk::Advance(250);
  EXPECT_EQ(Take(), Fired{});
  clk::Advance(50);
  EXPECT_EQ(Take(), (Fired{{w, 1}}));
  clk::Advance(1000);
  DestroyWindow(w);
  EXPECT_EQ(Take(), Fired{});
}

TEST_F(Timers, ABlockedGetMessageWakesWhenATimerFallsDue) {
  HWND w = Make(0, 0, 0, 10, 10);
  SetTimer(w, 2, 100, nullptr);
  // This thread counts among the program's, so the clock moves only once it is blocked.
  const platform::activity::Membership member = platform::activity::JoinCurrentThread();
  std::thread clockMover([] {
    EXPECT_TRUE(Quiet());
    clk::Advance(100);
  });
  MSG m;
  ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
  clockMover.join();
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_EQ(m.lParam, 0);
}

}  // namespace
}  // namespace tw_test
