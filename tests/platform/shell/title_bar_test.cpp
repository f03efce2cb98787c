// The title bar, the clock, the shell's start, its place above the program's windows and
// its answer to a new screen size.
#include "shell_test_support.h"

#include "host/shell.h"
#include "host/windows.h"

namespace shell_test {
namespace {

constexpr std::uint32_t kTitleBlue = 0x00246B;
// The bar is split at x = 150, so that a change of title and a change of clock can be checked
// apart.
constexpr RECT kTitleText{6, 0, 150, 26};
constexpr RECT kClockArea{150, 0, 240, 26};

using TitleBar = ShellTest;

TEST_F(TitleBar, ShowsTheActiveWindowsTitleOnDarkBlue) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294}, u"Tonewise");
  Pump();
  EXPECT_EQ(WindowRect(platform::shell::TitleBarWindow()), (RECT{0, 0, 240, 26}));
  auto shot = Shot();
  // Points near the corners and edges, clear of the text, so each must show plain background.
  for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{120, 24}, POINT{239, 25}, POINT{160, 2}}) {
    EXPECT_EQ(shot.At(p.x, p.y) & 0xFFFFFF, kTitleBlue) << p.x << "," << p.y;
  }
  // The exact count depends on the font; more than 30 pixels is enough to tell drawn text from a
  // blank bar.
  const int ink = InkIn(shot, kTitleText, kTitleBlue);
  EXPECT_GT(ink, 30);

  ASSERT_TRUE(SetWindowText(frame, u"Options"));
  Pump();
  const auto renamed = Shot();
  EXPECT_FALSE(SameArea(shot, renamed, kTitleText));
  EXPECT_GT(InkIn(renamed, kTitleText, kTitleBlue), 30);

  ASSERT_TRUE(SetWindowText(frame, u""));
  Pump();
  // Zero ink also shows that the clock does not reach left of x = 150.
  EXPECT_EQ(InkIn(Shot(), kTitleText, kTitleBlue), 0);
}

// Both windows cover the same area and manual time stands still, so the title is what tells the
// shots apart. Going back to the first window must restore the title area pixel for pixel.
TEST_F(TitleBar, FollowsTheActivation) {
  HWND a = TopLevel(RECT{0, 26, 240, 294}, u"Tonewise");
  Pump();
  const auto first = Shot();
  HWND b = TopLevel(RECT{0, 26, 240, 294}, u"Settings");
  Pump();
  ASSERT_EQ(GetActiveWindow(), b);
  const auto second = Shot();
  EXPECT_FALSE(SameArea(first, second, kTitleText));
  SetActiveWindow(a);
  Pump();
  EXPECT_TRUE(SameArea(first, Shot(), kTitleText));
}

TEST_F(TitleBar, ClockMovesWithTheHostClockUnlessFixed) {
  TopLevel(RECT{0, 26, 240, 294}, u"Tonewise");
  Pump();
  const auto before = Shot();
  EXPECT_GT(InkIn(before, kClockArea, kTitleBlue), 20);
  // One minute, the smallest step sure to change a clock that shows hours and minutes.
  platform::clock::Advance(60'000);
  Pump();
  const auto after = Shot();
  EXPECT_FALSE(SameArea(before, after, kClockArea));

  // The override is in minutes since midnight: 605 shows 10:05, and 23 * 60 + 59 = 1439 shows
  // 23:59. While it is set, the two minutes advanced below must leave the clock as it was.
  // TearDown lifts it with -1.
  platform::shell::SetClockOverride(10 * 60 + 5);
  Pump();
  const auto fixed = Shot();
  platform::shell::SetClockOverride(23 * 60 + 59);
  Pump();
  EXPECT_FALSE(SameArea(fixed, Shot(), kClockArea));
  platform::shell::SetClockOverride(10 * 60 + 5);
  Pump();
  platform::clock::Advance(120'000);
  Pump();
  EXPECT_TRUE(SameArea(fixed, Shot(), kClockArea));
}

TEST_F(TitleBar, StaysAboveProgramWindowsAndNeverKeepsTheActivation) {
  HWND a = TopLevel(RECT{0, 0, 240, 320}, u"A");
  HWND b = TopLevel(RECT{0, 0, 240, 320}, u"B");
  // Both program windows cover the whole screen, bars included, yet a point in rows 0 to 26 must
  // hit the title bar and one in rows 294 to 320 the menu bar.
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), platform::shell::TitleBarWindow());
  EXPECT_EQ(WindowFromPoint(POINT{5, 310}), platform::shell::VisibleMenuBar());
  ASSERT_EQ(GetActiveWindow(), b);
  // The shell's windows lie on top, so without care they would take the activation.
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);
}

TEST_F(TitleBar, WorkAreaLeavesTheTitleBarAndStopGivesItBack) {
  EXPECT_EQ(platform::windows::WorkArea(), (RECT{0, 26, 240, 320}));
  // Made directly, because Make works out the size as right minus left, which would turn
  // CW_USEDEFAULT into 0. The default placement fills the work area, which shows that the shell
  // has reserved the top 26 rows. The window is not in the fixture's list, so the test destroys it
  // itself.
  HWND frame = CreateWindowEx(0, u"TwShellTestWindow", u"", WS_VISIBLE, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                              reinterpret_cast<HINSTANCE>(std::uintptr_t{0x5000}), nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(WindowRect(frame), (RECT{0, 26, 240, 320}));
  DestroyWindow(frame);
  // TearDown calls Stop again after this, so Stop has to bear being called on a shell that is not
  // running.
  platform::shell::Stop();
  EXPECT_FALSE(platform::shell::IsRunning());
  EXPECT_EQ(platform::shell::TitleBarWindow(), nullptr);
  EXPECT_EQ(platform::windows::WorkArea(), (RECT{0, 0, 240, 320}));
}

TEST_F(TitleBar, InstalledShellStartsWithTheFirstProgramWindow) {
  platform::shell::Stop();
  HWND early = TopLevel(RECT{0, 0, 50, 50});
  EXPECT_FALSE(platform::shell::IsRunning());  // not installed: nothing starts
  DestroyWindow(early);
  // From here on the shell is installed but still not running; the start waits until a top-level
  // window is shown.
  EXPECT_TRUE(SHInitExtraControls());
  EXPECT_FALSE(platform::shell::IsRunning());
  // Style 0 lacks WS_VISIBLE, which separates creating the window from showing it.
  HWND frame = Make(0, RECT{0, 0, 240, 320}, nullptr, u"Tonewise");
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(platform::shell::IsRunning());  // made, not yet shown
  ShowWindow(frame, SW_SHOW);
  EXPECT_TRUE(platform::shell::IsRunning());
  // The shell creates its own windows during the start, and the program's frame must still end up
  // active.
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_TRUE(IsWindowVisible(platform::shell::TitleBarWindow()));
  EXPECT_EQ(platform::windows::WorkArea(), (RECT{0, 26, 240, 320}));
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), platform::shell::TitleBarWindow());
}

TEST_F(TitleBar, NewScreenSizeLaysTheBarsOutAgainAndTheFrameFollows) {
  // The handler keeps a reference to this across messages, so it has to outlive the pumping.
  // TearDown drops the handlers before it destroys the frame, by which time this local is gone.
  SHACTIVATEINFO info{};
  info.cbSize = sizeof(info);
  HWND frame = TopLevel(
      RECT{0, 26, 240, 294}, u"Tonewise",
      [&info](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_SETTINGCHANGE || wParam != SPI_SETSIPINFO) {
          return std::nullopt;
        }
        // This call is what refits the frame to the space between the bars; the shell only
        // announces the change. Returning 0 keeps the message from DefWindowProc.
        SHHandleWMSettingChange(hwnd, wParam, lParam, &info);
        return 0;
      });
  SHMENUBARINFO bar{};
  bar.cbSize = sizeof(bar);
  bar.hwndParent = frame;
  bar.dwFlags = SHCMBF_EMPTYBAR;
  ASSERT_TRUE(SHCreateMenuBar(&bar));
  Pump();

  ASSERT_TRUE(platform::windows::SetScreenSize(320, 240));
  platform::shell::ScreenSizeChanged();
  Pump();
  // At 320 x 240 the menu bar starts at 240 - 26 = 214 and the panel at 214 - 80 = 134. The panel
  // is down, so the frame fills rows 26 to 214.
  EXPECT_EQ(WindowRect(platform::shell::TitleBarWindow()), (RECT{0, 0, 320, 26}));
  EXPECT_EQ(WindowRect(bar.hwndMB), (RECT{0, 214, 320, 240}));
  EXPECT_EQ(WindowRect(platform::shell::InputPanelWindow()), (RECT{0, 134, 320, 214}));
  EXPECT_EQ(platform::windows::WorkArea(), (RECT{0, 26, 320, 240}));
  EXPECT_EQ(WindowRect(frame), (RECT{0, 26, 320, 214}));
  const auto shot = Shot();
  // Column 319 did not exist on the 240-wide screen, so blue here proves that the widened bar was
  // painted as well as moved.
  EXPECT_EQ(shot.At(319, 1) & 0xFFFFFF, kTitleBlue);

  // Without being told, the shell notices when its title bar next paints.
  ASSERT_TRUE(platform::windows::SetScreenSize(200, 300));
  Pump();
  EXPECT_EQ(WindowRect(platform::shell::TitleBarWindow()), (RECT{0, 0, 200, 26}));
  EXPECT_EQ(WindowRect(bar.hwndMB), (RECT{0, 274, 200, 300}));
  // The frame follows this unannounced change too, down to the new menu bar's top at 300 - 26 =
  // 274.
  EXPECT_EQ(WindowRect(frame), (RECT{0, 26, 200, 274}));
}

}  // namespace
}  // namespace shell_test
