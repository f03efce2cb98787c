// SHCreateMenuBar: bars from menu-bar records, what a tap on them sends, and which bar
// shows while several live.
#include "host/shell.h"
#include "host/windows.h"
#include "platform/resources.h"
#include "shell_test_support.h"

namespace shell_test {
namespace {

constexpr std::uint32_t kBarGrey = 0xDEDFDE;
// The bar takes the last 26 rows of the screen, directly below the frames used here.
constexpr RECT kMenuRows{0, 294, 240, 320};

using MenuBar = ShellTest;

// Fills in a complete request and leaves hwndMB null for SHCreateMenuBar to set. The first button
// of record 101 sends 40008 and that of record 100 sends 1, so the id received tells which bar was
// tapped.
SHMENUBARINFO Request(HWND owner, UINT id, DWORD flags = 0) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof(info);
  info.hwndParent = owner;
  info.dwFlags = flags;
  info.nToolBarId = id;
  info.hInstRes = GetModuleHandle(nullptr);
  return info;
}

TEST_F(MenuBar, LiesOverTheLastRowsAndItsButtonSendsTheCommandToTheOwner) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294}, u"Tonewise");
  SHMENUBARINFO info = Request(frame, 101);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  ASSERT_NE(info.hwndMB, nullptr);
  EXPECT_EQ(WindowRect(info.hwndMB), kMenuRows);
  EXPECT_TRUE(IsWindowVisible(info.hwndMB));
  EXPECT_EQ(platform::shell::VisibleMenuBar(), info.hwndMB);
  Pump();
  // The caption is drawn on the bar's grey near the left; the far middle is plain.
  const auto shot = Shot();
  // The mask drops the top byte, so just the three colour bytes are compared.
  EXPECT_EQ(shot.At(150, 310) & 0xFFFFFF, kBarGrey);
  // Asks for more than 10 pixels off the grey, which proves a caption was drawn without tying the
  // test to its exact shape.
  EXPECT_GT(InkIn(shot, RECT{2, 296, 60, 320}, kBarGrey), 10);

  Tap(20, 307);
  const auto commands = Received(frame, WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, WPARAM{40008});  // high word 0
  EXPECT_EQ(commands[0].lParam, 0);
}

TEST_F(MenuBar, TheCommandIsSentWhileTheTapIsHandled) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  SHMENUBARINFO info = Request(frame, 100);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  Pump();
  platform::windows::InjectMouse(platform::windows::MouseKind::Down, 20, 307);
  platform::windows::InjectMouse(platform::windows::MouseKind::Up, 20, 307);
  MSG m;
  // Stops as soon as the bar has handled the release. A posted command would still be waiting in
  // the queue at that point, so finding it in the log proves that it was sent. The title bar's
  // "ok" button, by contrast, posts its command.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    const bool up = m.message == WM_LBUTTONUP && m.hwnd == info.hwndMB;
    DispatchMessage(&m);
    if (up) break;
  }
  // Nothing was posted: the owner had it by the time the release was handled.
  const auto commands = Received(frame, WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, WPARAM{1});
}

TEST_F(MenuBar, ReleasingAwayFromTheButtonOrOnADisabledOneSendsNothing) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  SHMENUBARINFO info = Request(frame, 102);  // disabled "Tools", then "About"
  ASSERT_TRUE(SHCreateMenuBar(&info));
  Pump();
  using platform::windows::InjectMouse;
  using platform::windows::MouseKind;
  Tap(10, 307);  // on the disabled button
  EXPECT_TRUE(Received(frame, WM_COMMAND).empty());
  // Down on the enabled button, dragged up into the frame, released there.
  InjectMouse(MouseKind::Down, 80, 307);
  // The press began on the button, but the release decides: at row 200 the stylus is over the
  // frame, so the press is dropped.
  InjectMouse(MouseKind::Move, 80, 200);
  InjectMouse(MouseKind::Up, 80, 200);
  Pump();
  EXPECT_TRUE(Received(frame, WM_COMMAND).empty());
  // Shows that the button does work, so the silence before it came from where the stylus was
  // lifted.
  Tap(80, 307);
  const auto commands = Received(frame, WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, WPARAM{40008});
}

// Another window taking the stylus ends the press: lifting it over the button later sends
// nothing, and the button is no longer drawn pressed.
TEST_F(MenuBar, APressLostToAnotherWindowsCaptureIsForgotten) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  SHMENUBARINFO info = Request(frame, 102);  // disabled "Tools", then "About"
  ASSERT_TRUE(SHCreateMenuBar(&info));
  Pump();
  // The picture of the bar at rest, against which the pressed and the released look are compared.
  const auto idle = Shot();
  using platform::windows::InjectMouse;
  using platform::windows::MouseKind;
  InjectMouse(MouseKind::Down, 80, 307);
  Pump();
  // The bar holds the capture while its button is down, which is how it hears of a release outside
  // its own rows.
  ASSERT_EQ(GetCapture(), info.hwndMB);
  EXPECT_FALSE(SameArea(Shot(), idle, kMenuRows));  // drawn pressed
  // Takes the capture away from the bar. It is released again at once so that the later release is
  // not steered to the frame but goes to the window under the stylus, the bar itself.
  SetCapture(frame);
  ReleaseCapture();
  Pump();
  EXPECT_TRUE(SameArea(Shot(), idle, kMenuRows));
  // The release lands on the button, yet it has no press to complete, because losing the capture
  // ended that.
  InjectMouse(MouseKind::Up, 80, 307);
  Pump();
  EXPECT_TRUE(Received(frame, WM_COMMAND).empty());
}

TEST_F(MenuBar, EmptyBarHasNoButtons) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  // An empty bar needs no menu-bar record, so the id is 0.
  SHMENUBARINFO info = Request(frame, 0, SHCMBF_EMPTYBAR);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  EXPECT_EQ(WindowRect(info.hwndMB), kMenuRows);
  Pump();
  // The probe stops at column 200 to stay clear of the panel button near the right edge, which
  // even an empty bar may show.
  EXPECT_EQ(InkIn(Shot(), RECT{2, 296, 200, 320}, kBarGrey), 0);
  Tap(20, 307);
  EXPECT_TRUE(Received(frame, WM_COMMAND).empty());
}

TEST_F(MenuBar, RefusedRequests) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  struct Case {
    const char* what;
    SHMENUBARINFO info;
  };
  // Each request starts out valid and has one thing wrong with it, so a refusal can be pinned to
  // that one reason.
  SHMENUBARINFO wrongSize = Request(frame, 101);
  wrongSize.cbSize = 32 + 4;
  SHMENUBARINFO missing = Request(frame, 555);
  SHMENUBARINFO malformed = Request(frame, 103);
  SHMENUBARINFO noOwner = Request(nullptr, 101);
  SHMENUBARINFO foreignModule = Request(frame, 101);
  foreignModule.hInstRes = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7777});
  // Copied because SHCreateMenuBar takes a record it can write to, and the elements of an
  // initializer list are const.
  for (Case c : {Case{"size", wrongSize}, Case{"missing", missing}, Case{"malformed", malformed},
                 Case{"owner", noOwner}, Case{"module", foreignModule}}) {
    EXPECT_FALSE(SHCreateMenuBar(&c.info)) << c.what;
    // A refusal must leave no window handle behind that a caller might take for a bar.
    EXPECT_EQ(c.info.hwndMB, nullptr) << c.what;
  }
  EXPECT_FALSE(SHCreateMenuBar(nullptr));
}

TEST_F(MenuBar, TheNewestLiveBarShows) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  SHMENUBARINFO older = Request(frame, 101);
  SHMENUBARINFO newer = Request(frame, 100);
  ASSERT_TRUE(SHCreateMenuBar(&older));
  ASSERT_TRUE(SHCreateMenuBar(&newer));
  EXPECT_TRUE(IsWindowVisible(newer.hwndMB));
  // The older bar is hidden rather than destroyed, so it can come back once the newer one goes.
  EXPECT_FALSE(IsWindowVisible(older.hwndMB));

  Tap(20, 307);
  ASSERT_EQ(Received(frame, WM_COMMAND).size(), 1u);
  EXPECT_EQ(Received(frame, WM_COMMAND)[0].wParam, WPARAM{1});

  ASSERT_TRUE(DestroyWindow(newer.hwndMB));
  EXPECT_TRUE(IsWindowVisible(older.hwndMB));
  EXPECT_EQ(platform::shell::VisibleMenuBar(), older.hwndMB);
  // Without this the tap on the newer bar would still be in the log and the count would be 2.
  ClearLog();
  Tap(20, 307);
  ASSERT_EQ(Received(frame, WM_COMMAND).size(), 1u);
  EXPECT_EQ(Received(frame, WM_COMMAND)[0].wParam, WPARAM{40008});

  // With no program bar left the shell's own empty bar shows.
  ASSERT_TRUE(DestroyWindow(older.hwndMB));
  HWND shellOwn = platform::shell::VisibleMenuBar();
  ASSERT_NE(shellOwn, nullptr);
  // There is a visible bar at all times here: once the last program bar is gone the shell falls
  // back to one of its own.
  EXPECT_TRUE(platform::shell::IsShellWindow(shellOwn));
  EXPECT_TRUE(IsWindowVisible(shellOwn));
  EXPECT_EQ(WindowRect(shellOwn), kMenuRows);
}

TEST_F(MenuBar, DestroyingAHiddenOlderBarLeavesTheNewerShown) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  SHMENUBARINFO older = Request(frame, 101);
  SHMENUBARINFO newer = Request(frame, 100);
  ASSERT_TRUE(SHCreateMenuBar(&older));
  ASSERT_TRUE(SHCreateMenuBar(&newer));
  // The bar that goes was not the one showing, so its removal must not change which bar is
  // visible.
  ASSERT_TRUE(DestroyWindow(older.hwndMB));
  EXPECT_TRUE(IsWindowVisible(newer.hwndMB));
  EXPECT_EQ(platform::shell::VisibleMenuBar(), newer.hwndMB);
}

TEST_F(MenuBar, GoesWithItsOwnersTopLevelWindow) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  HWND dialog = Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 240, 268}, frame);
  SHMENUBARINFO info = Request(dialog, 101);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  Tap(20, 307);
  // A child owner gets the commands itself.
  ASSERT_EQ(Received(dialog, WM_COMMAND).size(), 1u);
  // The bar belongs to the dialog, and the dialog goes down with the frame; the bar must follow
  // even though the frame was the window named in the call.
  ASSERT_TRUE(DestroyWindow(frame));
  EXPECT_FALSE(IsWindow(info.hwndMB));
  EXPECT_TRUE(platform::shell::IsShellWindow(platform::shell::VisibleMenuBar()));
}

TEST_F(MenuBar, GoesWithAChildOwner) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  SHMENUBARINFO frameBar = Request(frame, 101);
  ASSERT_TRUE(SHCreateMenuBar(&frameBar));
  HWND dialog = Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 240, 268}, frame);
  SHMENUBARINFO dialogBar = Request(dialog, 100);
  ASSERT_TRUE(SHCreateMenuBar(&dialogBar));
  // Destroying the child alone ends its bar and uncovers the frame's, which was created earlier
  // and is still alive.
  ASSERT_TRUE(DestroyWindow(dialog));
  EXPECT_FALSE(IsWindow(dialogBar.hwndMB));
  EXPECT_EQ(platform::shell::VisibleMenuBar(), frameBar.hwndMB);
}

TEST_F(MenuBar, OwnerMayReplaceTheBarWhileHandlingItsCommand) {
  // As a dialog opened from the bar does: the bar that was tapped goes, another comes.
  HWND pressed = nullptr;
  HWND replacement = nullptr;
  HWND frame = TopLevel(RECT{0, 26, 240, 294}, u"",
                        [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                          if (message != WM_COMMAND) return std::nullopt;
                          // This runs while the bar is still handling the stylus release, since
                          // the command is sent and not posted. The bar's window is destroyed in
                          // the middle of its own handling, so the bar must not rely on itself
                          // once the send returns.
                          DestroyWindow(pressed);
                          SHMENUBARINFO next = Request(hwnd, 100);
                          SHCreateMenuBar(&next);
                          replacement = next.hwndMB;
                          return 0;
                        });
  SHMENUBARINFO info = Request(frame, 101);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  // The handler sees this variable by reference, so it must be set before the tap below.
  pressed = info.hwndMB;
  Pump();
  Tap(20, 307);
  EXPECT_FALSE(IsWindow(pressed));
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(platform::shell::VisibleMenuBar(), replacement);
  ClearLog();
  Tap(20, 307);
  ASSERT_EQ(Received(frame, WM_COMMAND).size(), 1u);
  // An id of 1 comes from record 100, so the tap was answered by the replacement.
  EXPECT_EQ(Received(frame, WM_COMMAND)[0].wParam, WPARAM{1});
}

TEST_F(MenuBar, PanelButtonRaisesAndLowersThePanel) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  SHMENUBARINFO info = Request(frame, 101);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  Pump();
  SIPINFO sip{};
  sip.cbSize = sizeof(sip);
  // Column 230 lies on the panel button, which toggles: the first tap raises the panel and the
  // same tap again lowers it.
  Tap(230, 307);
  ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
  EXPECT_EQ(sip.fdwFlags & SIPF_ON, SIPF_ON);
  EXPECT_TRUE(IsWindowVisible(platform::shell::InputPanelWindow()));
  // The button goes through the same announcement as a program's own change, so the frame is told
  // once per tap.
  EXPECT_EQ(Received(frame, WM_SETTINGCHANGE).size(), 1u);
  Tap(230, 307);
  ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
  EXPECT_EQ(sip.fdwFlags & SIPF_ON, 0u);
  EXPECT_FALSE(IsWindowVisible(platform::shell::InputPanelWindow()));
  // The panel button belongs to the shell, and its taps must not reach the owner as commands.
  EXPECT_TRUE(Received(frame, WM_COMMAND).empty());
}

}  // namespace
}  // namespace shell_test
