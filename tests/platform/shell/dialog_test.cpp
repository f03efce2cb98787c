// SHInitDialog: sizes, the panel, and the title bar's "ok" button.
#include "shell_test_support.h"

#include "host/shell.h"
#include "host/windows.h"

namespace shell_test {
namespace {

constexpr std::uint32_t kTitleBlue = 0x00246B;
// Column 225 is the middle of the columns 216 to 234 that OkShown probes for the outline.
constexpr POINT kOkCentre{225, 13};

// The button's white outline runs along row 3 near the right edge; without the button
// that row is plain title-bar blue (the clock's digits sit lower).
bool OkShown() {
  const platform::Surface shot = ShellTest::Shot();
  // InkIn gives 0 when no pixel of the strip differs from the colour, so all 18 pixels must be
  // white here, and all 40 of the wider strip blue below.
  const bool outline = ShellTest::InkIn(shot, RECT{216, 3, 234, 4}, 0xFFFFFF) == 0;
  const bool plain = ShellTest::InkIn(shot, RECT{200, 3, 240, 4}, kTitleBlue) == 0;
  // A half-drawn or misplaced button matches neither strip. Without this check it would pass for a
  // hidden button in the tests that expect none.
  EXPECT_TRUE(outline || plain) << "row 3 is neither the outline nor the bar";
  return outline;
}

using Dialogs = ShellTest;

// The mask has to name the flags field; SHInitDialog refuses a record whose mask is 0.
bool Init(HWND dialog, DWORD flags) {
  SHINITDLGINFO info{};
  info.dwMask = SHIDIM_FLAGS;
  info.hDlg = dialog;
  info.dwFlags = flags;
  return SHInitDialog(&info) != FALSE;
}

// ASSERT_TRUE needs a function returning void, and a failure leaves this helper but not the test
// that called it.
void SetPanel(bool up) { ASSERT_TRUE(SipShowIM(up ? SIPF_ON : SIPF_OFF)); }

TEST_F(Dialogs, SizesByFlagAndPanel) {
  // The expected bottoms are the edges of the screen's strips: 214 is the top of the panel, 294
  // the top of the menu bar and 320 the end of the screen. A sized dialog stops above a raised
  // panel, a full-screen one ignores it, and the one without a menu bar runs over the bar's rows
  // too.
  struct Case {
    const char* what;
    DWORD flags;
    bool panelUp;
    bool child;
    RECT expected;  // window rectangle on the screen
    bool panelUpAfter;
  };
  // The child dialogs sit in a frame whose client area starts below the title bar.
  const Case cases[] = {
      {"sized, panel down", SHIDIF_SIZEDLG, false, false, {0, 26, 240, 294}, false},
      {"sized, panel up", SHIDIF_SIZEDLG, true, false, {0, 26, 240, 214}, true},
      {"sized, panel lowered first",
       SHIDIF_SIZEDLG | SHIDIF_SIPDOWN,
       true,
       false,
       {0, 26, 240, 294},
       false},
      {"full screen, panel up", SHIDIF_SIZEDLGFULLSCREEN, true, false, {0, 26, 240, 294}, true},
      {"full screen child",
       SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN,
       true,
       true,
       {0, 26, 240, 294},
       false},
      {"sized child", SHIDIF_SIZEDLG, false, true, {0, 26, 240, 294}, false},
      {"no menu bar", SHIDIF_FULLSCREENNOMENUBAR, false, false, {0, 26, 240, 320}, false},
      {"no sizing", SHIDIF_SIPDOWN, true, false, {30, 40, 130, 140}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set for each case, because an earlier one may have left the panel up.
    SetPanel(c.panelUp);
    HWND frame = TopLevel(RECT{0, 26, 240, 294});
    // Both kinds start at the same place on the screen: the child's (30, 14) lies in a client area
    // that begins at (0, 26), which makes (30, 40).
    HWND dialog = c.child ? Make(WS_CHILD | WS_VISIBLE, RECT{30, 14, 130, 114}, frame)
                          : TopLevel(RECT{30, 40, 130, 140});
    // Drops the sizes logged at creation, so that a WM_SIZE found below comes from SHInitDialog.
    ClearLog();
    ASSERT_TRUE(Init(dialog, c.flags));
    EXPECT_EQ(WindowRect(dialog), c.expected);
    if ((c.flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) != 0) {
      const auto sizes = Received(dialog, WM_SIZE);
      ASSERT_FALSE(sizes.empty());
      // The last WM_SIZE must hold the final size, for example 240 by 188 for rows 26 to 214.
      // Client and window size agree because these windows have no border.
      EXPECT_EQ(sizes.back().lParam, MAKELPARAM(WORD(c.expected.right - c.expected.left),
                                                WORD(c.expected.bottom - c.expected.top)));
    }
    SIPINFO sip{};
    sip.cbSize = sizeof(sip);
    ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
    EXPECT_EQ((sip.fdwFlags & SIPF_ON) != 0, c.panelUpAfter);
    DestroyWindow(dialog);
    DestroyWindow(frame);
  }
}

TEST_F(Dialogs, RefusedRequests) {
  HWND dialog = TopLevel(RECT{30, 40, 130, 140});
  // The dialog is valid and the flags ask for sizing, but the mask is 0, so the call must fail
  // without moving the window.
  SHINITDLGINFO noMask{0, dialog, SHIDIF_SIZEDLG};
  EXPECT_FALSE(SHInitDialog(&noMask));
  EXPECT_EQ(WindowRect(dialog), (RECT{30, 40, 130, 140}));
  EXPECT_FALSE(SHInitDialog(nullptr));
  DestroyWindow(dialog);
  // The handle value outlives its window; the call has to notice that the window is gone.
  SHINITDLGINFO stale{SHIDIM_FLAGS, dialog, SHIDIF_SIZEDLG};
  EXPECT_FALSE(SHInitDialog(&stale));
}

TEST_F(Dialogs, EmptyMenuFlagGivesTheDialogAnEmptyBar) {
  HWND dialog = TopLevel(RECT{0, 26, 240, 294});
  HWND before = platform::shell::VisibleMenuBar();
  ASSERT_TRUE(Init(dialog, SHIDIF_EMPTYMENU));
  HWND bar = platform::shell::VisibleMenuBar();
  EXPECT_NE(bar, before);
  DestroyWindow(dialog);
  // The dialog owns the bar made for it, so the bar is destroyed along with it.
  EXPECT_FALSE(IsWindow(bar));
}

TEST_F(Dialogs, OkButtonShowsForTheActiveDialogAndPostsIdOk) {
  HWND dialog = TopLevel(RECT{0, 26, 240, 294}, u"About");
  Pump();
  ASSERT_EQ(GetActiveWindow(), dialog);
  EXPECT_FALSE(OkShown());

  ASSERT_TRUE(Init(dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN));
  Pump();
  EXPECT_TRUE(OkShown());

  platform::windows::InjectMouse(platform::windows::MouseKind::Down, kOkCentre.x, kOkCentre.y);
  platform::windows::InjectMouse(platform::windows::MouseKind::Up, kOkCentre.x, kOkCentre.y);
  MSG m;
  // Dispatched by hand and stopped right after the release. Pump would also deliver the posted
  // command and hide the difference between posting and sending.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    const bool up = m.message == WM_LBUTTONUP;
    DispatchMessage(&m);
    if (up) break;
  }
  // Posted: it waits in the dialog's queue until the loop takes it.
  EXPECT_TRUE(Received(dialog, WM_COMMAND).empty());
  Pump();
  const auto commands = Received(dialog, WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  // The id is 1 (IDOK) with a high word of 0.
  EXPECT_EQ(commands[0].wParam, WPARAM{1});
  EXPECT_EQ(commands[0].lParam, 0);
}

TEST_F(Dialogs, OkButtonHidesWhileAnotherWindowIsActive) {
  HWND dialog = TopLevel(RECT{0, 26, 240, 294});
  ASSERT_TRUE(Init(dialog, SHIDIF_DONEBUTTON));
  // The newer window becomes active. The dialog keeps its claim to the button, which is why
  // activating it again below brings the button back without another SHInitDialog.
  HWND other = TopLevel(RECT{0, 26, 240, 294});
  Pump();
  ASSERT_EQ(GetActiveWindow(), other);
  EXPECT_FALSE(OkShown());
  Tap(kOkCentre.x, kOkCentre.y);
  EXPECT_TRUE(Received(dialog, WM_COMMAND).empty());
  EXPECT_TRUE(Received(other, WM_COMMAND).empty());

  SetActiveWindow(dialog);
  Pump();
  EXPECT_TRUE(OkShown());
}

TEST_F(Dialogs, OkButtonFollowsAChildDialogOfTheActiveFrame) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294}, u"Tonewise");
  HWND tuner = Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 240, 268}, frame);
  ASSERT_TRUE(Init(tuner, SHIDIF_SIZEDLG | SHIDIF_SIPDOWN));
  // Created without WS_VISIBLE: asking for the button is not enough while the dialog is hidden.
  HWND about = Make(WS_CHILD, RECT{0, 0, 240, 268}, frame);
  ASSERT_TRUE(Init(about, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN));
  Pump();
  // Not shown yet: no button.
  EXPECT_FALSE(OkShown());
  ShowWindow(about, SW_SHOW);
  ShowWindow(tuner, SW_HIDE);
  Pump();
  EXPECT_TRUE(OkShown());
  Tap(kOkCentre.x, kOkCentre.y);
  // The command goes to the child that asked for the button, not to the active frame around it.
  ASSERT_EQ(Received(about, WM_COMMAND).size(), 1u);
  EXPECT_TRUE(Received(tuner, WM_COMMAND).empty());
  // The dialog ends: the button goes with it.
  DestroyWindow(about);
  ShowWindow(tuner, SW_SHOW);
  Pump();
  EXPECT_FALSE(OkShown());
}

TEST_F(Dialogs, InitialisingAgainWithoutTheFlagWithdrawsTheButton) {
  HWND dialog = TopLevel(RECT{0, 26, 240, 294});
  ASSERT_TRUE(Init(dialog, SHIDIF_DONEBUTTON));
  Pump();
  ASSERT_TRUE(OkShown());
  // Each call replaces the earlier choice rather than adding to it, so leaving the flag out takes
  // the button away.
  ASSERT_TRUE(Init(dialog, SHIDIF_SIPDOWN));
  Pump();
  EXPECT_FALSE(OkShown());
}

}  // namespace
}  // namespace shell_test
