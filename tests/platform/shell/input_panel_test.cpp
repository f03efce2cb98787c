// SHSipInfo, SipShowIM, SHHandleWMSettingChange, SHHandleWMActivate and the panel's keys.
#include "shell_test_support.h"

#include "host/shell.h"
#include "host/windows.h"

namespace shell_test {
namespace {

using InputPanel = ShellTest;

// cbSize must be filled in before the call, or SHSipInfo refuses the record. A failure is
// reported, but the record is returned all the same.
SIPINFO Query() {
  SIPINFO sip{};
  sip.cbSize = sizeof(sip);
  EXPECT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
  return sip;
}

// Reads the current record first, so that the rectangles go back as they were and just the flags
// change.
bool SetPanel(bool up) {
  SIPINFO sip = Query();
  sip.fdwFlags = up ? SIPF_ON : SIPF_OFF;
  return SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0) != FALSE;
}

// A top-level window that follows the panel as a frame does.
Handler Following(SHACTIVATEINFO* info) {
  // The handler keeps the bare pointer, so the record must outlive the window. The setting change
  // is answered here; activation is noted in the record and then left to the usual handling.
  return [info](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
    if (message == WM_SETTINGCHANGE && wParam == SPI_SETSIPINFO) {
      SHHandleWMSettingChange(hwnd, wParam, lParam, info);
      return 0;
    }
    if (message == WM_ACTIVATE) SHHandleWMActivate(hwnd, wParam, lParam, info, 0);
    return std::nullopt;
  };
}

TEST_F(InputPanel, VisibleDesktopWithThePanelDownAndUp) {
  SIPINFO down = Query();
  EXPECT_EQ(down.fdwFlags & SIPF_ON, 0u);
  EXPECT_EQ(down.rcVisibleDesktop, (RECT{0, 26, 240, 320}));  // menu bar included
  // The panel's rectangle is the same whether it is up or down: 80 rows directly above the menu
  // bar.
  EXPECT_EQ(down.rcSipRect, (RECT{0, 214, 240, 294}));
  EXPECT_FALSE(IsWindowVisible(platform::shell::InputPanelWindow()));

  ASSERT_TRUE(SetPanel(true));
  SIPINFO up = Query();
  EXPECT_EQ(up.fdwFlags & SIPF_ON, SIPF_ON);
  // With the panel up the visible desktop ends at the panel's top edge, so the menu bar rows no
  // longer count.
  EXPECT_EQ(up.rcVisibleDesktop, (RECT{0, 26, 240, 214}));
  EXPECT_EQ(up.rcSipRect, (RECT{0, 214, 240, 294}));
  HWND panel = platform::shell::InputPanelWindow();
  EXPECT_TRUE(IsWindowVisible(panel));
  EXPECT_EQ(WindowRect(panel), up.rcSipRect);

  // SipShowIM and SHSipInfo work on the same state, so a change made through one is seen through
  // the other.
  ASSERT_TRUE(SipShowIM(SIPF_OFF));
  EXPECT_EQ(Query().fdwFlags & SIPF_ON, 0u);
  EXPECT_FALSE(IsWindowVisible(panel));
  ASSERT_TRUE(SipShowIM(SIPF_ON));
  EXPECT_EQ(Query().fdwFlags & SIPF_ON, SIPF_ON);
}

TEST_F(InputPanel, RefusedRequests) {
  SIPINFO sip{};
  sip.cbSize = 48;  // the handheld's own size is not this host's
  EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0));
  sip.cbSize = sizeof(sip);
  EXPECT_FALSE(SHSipInfo(0x1234, 0, &sip, 0));
  EXPECT_FALSE(SHSipInfo(SPI_GETSIPINFO, 0, nullptr, 0));
}

TEST_F(InputPanel, SettingTellsEveryTopLevelWindowAndNoChild) {
  HWND a = TopLevel(RECT{0, 26, 240, 100});
  // Not visible, yet it is a top-level window and must be told like the others.
  HWND hidden = Make(0, RECT{0, 100, 240, 200});
  HWND child = Make(WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, a);
  ASSERT_TRUE(SetPanel(true));
  for (HWND top : {a, hidden}) {
    const auto got = Received(top, WM_SETTINGCHANGE);
    ASSERT_EQ(got.size(), 1u);
    // wParam carries the action, the value that Following compares with SPI_SETSIPINFO.
    EXPECT_EQ(got[0].wParam, WPARAM{224});
    EXPECT_EQ(got[0].lParam, 0);
  }
  EXPECT_TRUE(Received(child, WM_SETTINGCHANGE).empty());
  // Setting the state it already has still tells them.
  ASSERT_TRUE(SetPanel(true));
  EXPECT_EQ(Received(a, WM_SETTINGCHANGE).size(), 2u);
}

TEST_F(InputPanel, SettingChangeMovesTheWindowToFollowThePanel) {
  SHACTIVATEINFO info{};
  info.cbSize = sizeof(info);
  // Starts at a size unlike either result, so both rectangles below must come from the handler's
  // moves.
  HWND frame = TopLevel(RECT{10, 40, 110, 140}, u"", Following(&info));
  ASSERT_TRUE(SetPanel(true));
  EXPECT_EQ(WindowRect(frame), (RECT{0, 26, 240, 214}));
  ASSERT_TRUE(SetPanel(false));
  EXPECT_EQ(WindowRect(frame), (RECT{0, 26, 240, 294}));
  // The move reached the window as WM_SIZE with the new client size.
  const auto sizes = Received(frame, WM_SIZE);
  ASSERT_GE(sizes.size(), 2u);
  // Counted from the end because creation may have logged sizes too. Panel up gives 214 - 26 = 188
  // rows, panel down 294 - 26 = 268.
  EXPECT_EQ(sizes[sizes.size() - 2].lParam, MAKELPARAM(240, 188));
  EXPECT_EQ(sizes.back().lParam, MAKELPARAM(240, 268));
}

TEST_F(InputPanel, SettingChangeHandlerCalledDirectly) {
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  HWND child = Make(WS_CHILD | WS_VISIBLE, RECT{5, 5, 50, 50}, frame);
  ClearLog();
  // The same size still sends WM_SIZE: the move always tells the window.
  EXPECT_TRUE(SHHandleWMSettingChange(frame, SPI_SETSIPINFO, 0, nullptr));
  EXPECT_EQ(Received(frame, WM_SIZE).size(), 1u);
  // A child's rectangle is in its parent's client coordinates.
  EXPECT_TRUE(SHHandleWMSettingChange(child, SPI_SETSIPINFO, 0, nullptr));
  // The frame's client area starts at screen (0, 26), so the child must be placed at (0, 0) to
  // cover this screen rectangle. Using screen coordinates unconverted would put it 26 rows too
  // low.
  EXPECT_EQ(WindowRect(child), (RECT{0, 26, 240, 294}));
  // Other settings, a wrong record and a stale window are left alone.
  ClearLog();
  EXPECT_FALSE(SHHandleWMSettingChange(frame, 0, 0, nullptr));
  SHACTIVATEINFO wrong{};
  wrong.cbSize = 12 + 1;
  EXPECT_FALSE(SHHandleWMSettingChange(frame, SPI_SETSIPINFO, 0, &wrong));
  // The refusals must come before any move, since even a move to the same size sends WM_SIZE.
  EXPECT_TRUE(Received(frame, WM_SIZE).empty());
  DestroyWindow(child);
  EXPECT_FALSE(SHHandleWMSettingChange(child, SPI_SETSIPINFO, 0, nullptr));
}

TEST_F(InputPanel, ActivationPutsBackThePanelTheWindowLeft) {
  SHACTIVATEINFO info{};
  info.cbSize = sizeof(info);
  // This frame has no Following handler, so the record changes just where the test calls the
  // functions itself.
  HWND frame = TopLevel(RECT{0, 26, 240, 294});
  ASSERT_TRUE(SHHandleWMActivate(frame, WA_ACTIVE, 0, &info, 0));
  EXPECT_EQ(info.fActive, 1u);
  ASSERT_TRUE(SetPanel(true));
  EXPECT_TRUE(SHHandleWMSettingChange(frame, SPI_SETSIPINFO, 0, &info));
  EXPECT_EQ(info.fSipUp, 1u);  // recorded while active

  ASSERT_TRUE(SHHandleWMActivate(frame, WA_INACTIVE, 0, &info, 0));
  EXPECT_EQ(info.fActive, 0u);
  // The state is saved at the moment of leaving, apart from fSipUp, for the next activation to
  // use.
  EXPECT_EQ(info.fSipOnDeactivation, 1u);
  ASSERT_TRUE(SetPanel(false));  // another program lowered it meanwhile
  EXPECT_TRUE(SHHandleWMSettingChange(frame, SPI_SETSIPINFO, 0, &info));
  // Were it recorded now, the other program's choice would replace the one this window left
  // behind.
  EXPECT_EQ(info.fSipUp, 1u);  // not recorded while inactive

  ASSERT_TRUE(SHHandleWMActivate(frame, WA_CLICKACTIVE, 0, &info, 0));
  // The panel was down just before; the saved state of 1 raised it again.
  EXPECT_EQ(Query().fdwFlags & SIPF_ON, SIPF_ON);

  SHACTIVATEINFO wrong{};
  wrong.cbSize = 12;
  EXPECT_FALSE(SHHandleWMActivate(frame, WA_ACTIVE, 0, &wrong, 0));
  EXPECT_FALSE(SHHandleWMActivate(frame, WA_ACTIVE, 0, nullptr, 0));
}

TEST_F(InputPanel, ActivationRoundTripThroughTheHostFocus) {
  SHACTIVATEINFO info{};
  info.cbSize = sizeof(info);
  HWND frame = TopLevel(RECT{0, 26, 240, 294}, u"", Following(&info));
  Pump();
  ASSERT_EQ(GetActiveWindow(), frame);
  ASSERT_TRUE(SetPanel(true));
  platform::windows::SetHostFocus(false);
  // Pumped before the panel is lowered, so that the deactivation is handled while the panel is
  // still up and that state is the one saved.
  Pump();
  ASSERT_TRUE(SetPanel(false));
  platform::windows::SetHostFocus(true);
  Pump();
  EXPECT_EQ(Query().fdwFlags & SIPF_ON, SIPF_ON);
  // Raising the panel again also resizes the frame, because its handler follows the setting
  // change.
  EXPECT_EQ(WindowRect(frame), (RECT{0, 26, 240, 214}));
}

TEST_F(InputPanel, TappingAKeyTypesIntoTheFocusWindow) {
  HWND frame = TopLevel(RECT{0, 26, 240, 214});
  HWND field = Make(WS_CHILD | WS_VISIBLE, RECT{5, 5, 100, 25}, frame);
  SetFocus(field);
  ASSERT_TRUE(SetPanel(true));
  Pump();
  ClearLog();
  // The second row, first key: 'Q'.
  Tap(12, 214 + 30);
  const auto downs = Received(field, WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].wParam, WPARAM{'Q'});
  const auto chars = Received(field, WM_CHAR);
  ASSERT_EQ(chars.size(), 1u);
  // The key-down carries the virtual key 'Q', while the character is lower case because Shift is
  // not held.
  EXPECT_EQ(chars[0].wParam, WPARAM{'q'});
  // The tap must not activate the panel, or the typed keys would lose the window they are meant
  // for.
  EXPECT_EQ(GetActiveWindow(), frame);
}

}  // namespace
}  // namespace shell_test
