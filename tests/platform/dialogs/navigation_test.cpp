// IsDialogMessage: Escape and Enter become commands, Tab and the arrows move the focus
// among tab stops and groups unless the control wants those keys, everything else of the
// dialog's windows is translated and dispatched, other windows' messages are left alone.
#include "dialog_test_support.h"

#include "host/windows.h"

namespace tw_test {
namespace {

constexpr WORD kOn = 1001, kOff = 1002, kStatus = 1003, kQuit = 57665, kSlider = 1017,
               kInput = 1007, kHidden = 1010, kDisabled = 1011;

class Navigation : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    TemplateBuilder t(WS_CHILD | DS_SETFONT, 0, 0, 135, 177);
    t.Control(0x80, u"On", kOn, 0x50010000, 7, 7, 18, 14)
        .Control(0x80, u"Off", kOff, 0x50010000, 27, 7, 18, 14)
        .Control(0x82, u"", kStatus, 0x50020000, 46, 7, 52, 12)
        .Control(0x80, u"Quit", kQuit, 0x50010000, 106, 7, 22, 14)
        .Control(0x80, u"Hidden", kHidden, 0x40010000, 7, 30, 22, 14)
        .Control(0x80, u"Disabled", kDisabled, 0x58010000, 37, 30, 22, 14)
        .Control(TRACKBAR_CLASS, u"Slider1", kSlider, 0x50030005, 32, 120, 96, 18)
        .Control(0x85, u"", kInput, 0x50230102, 7, 140, 110, 30);
    hDlg_ = Create(t);
    ASSERT_NE(hDlg_, nullptr);
    ShowWindow(hDlg_, SW_SHOW);
    PumpDialog(hDlg_);
    Journal().clear();
  }

  HWND Item(int id) const { return GetDlgItem(hDlg_, id); }
  void Focus(int id) {
    SetFocus(Item(id));
    PumpDialog(hDlg_);
    ASSERT_EQ(GetFocus(), Item(id));
  }
  void Press(int vk, bool shift = false) {
    if (shift) platform::windows::InjectKey(VK_SHIFT, true);
    platform::windows::InjectKey(vk, true);
    platform::windows::InjectKey(vk, false);
    if (shift) platform::windows::InjectKey(VK_SHIFT, false);
    PumpDialog(hDlg_);
  }
  std::vector<WPARAM> Commands() const {
    std::vector<WPARAM> out;
    for (const Seen& s : JournalOf(WM_COMMAND)) {
      if (s.hwnd == hDlg_) out.push_back(s.wParam);
    }
    return out;
  }

  HWND hDlg_ = nullptr;
};

TEST_F(Navigation, TabVisitsTheTabStopsInTemplateOrder) {
  Focus(kOn);
  // Skips the label (no tab stop), the hidden and the disabled button; wraps around.
  for (int expected : {kOff, kQuit, kSlider, kInput, kOn}) {
    Press(VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), expected);
  }
  for (int expected : {kInput, kSlider, kQuit}) {
    Press(VK_TAB, true);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), expected);
  }
  // No button command on the way (the combo box does report its focus changes).
  for (WPARAM c : Commands()) EXPECT_EQ(LOWORD(c), kInput);
}

TEST_F(Navigation, TabItemsDirectly) {
  EXPECT_EQ(GetNextDlgTabItem(hDlg_, nullptr, FALSE), Item(kOn));
  EXPECT_EQ(GetNextDlgTabItem(hDlg_, nullptr, TRUE), Item(kInput));
  EXPECT_EQ(GetNextDlgTabItem(hDlg_, Item(kStatus), FALSE), Item(kQuit));
  EXPECT_EQ(GetNextDlgTabItem(hDlg_, Item(kOn), TRUE), Item(kInput));
}

TEST_F(Navigation, ArrowsMoveWithinTheGroupUnlessTheControlWantsThem) {
  // On and Off form the first group; the label starts the next.
  EXPECT_EQ(GetNextDlgGroupItem(hDlg_, Item(kOn), FALSE), Item(kOff));
  EXPECT_EQ(GetNextDlgGroupItem(hDlg_, Item(kOff), FALSE), Item(kOn));
  EXPECT_EQ(GetNextDlgGroupItem(hDlg_, Item(kQuit), TRUE), Item(kStatus));
  Focus(kOn);
  Press(VK_RIGHT);
  EXPECT_EQ(GetFocus(), Item(kOff));
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), Item(kOn));
  // The slider takes the arrows itself.
  Focus(kSlider);
  Press(VK_RIGHT);
  Press(VK_RIGHT);
  EXPECT_EQ(GetFocus(), Item(kSlider));
  EXPECT_EQ(SendMessage(Item(kSlider), TBM_GETPOS, 0, 0), 2);
}

// The arrows never leave the focus on a control that only shows something (DLGC_STATIC):
// the label before Quit is passed by, and a group with nothing else that takes keys keeps
// the focus where it is.
TEST_F(Navigation, ArrowsPassByControlsThatOnlyShow) {
  Focus(kQuit);  // its group: the label, Quit, and the hidden and disabled buttons
  for (int key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
    SCOPED_TRACE(key);
    Press(key);
    EXPECT_EQ(GetFocus(), Item(kQuit));
  }
  // Shown and enabled, the button after Quit is reached both ways round, past the label.
  ShowWindow(Item(kHidden), SW_SHOW);
  Press(VK_RIGHT);
  EXPECT_EQ(GetFocus(), Item(kHidden));
  Press(VK_LEFT);
  EXPECT_EQ(GetFocus(), Item(kQuit));
  Press(VK_LEFT);
  EXPECT_EQ(GetFocus(), Item(kHidden));
  // A progress bar only shows a value too.
  HWND meter = CreateWindowEx(0, PROGRESS_CLASS, u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hDlg_,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(SendMessage(meter, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  DestroyWindow(meter);
}

TEST_F(Navigation, EscapeAndEnterBecomeCommands) {
  const struct {
    WORD focus;
    int key;
    WPARAM command;
  } cases[] = {
      {kOn, VK_ESCAPE, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
      {kSlider, VK_ESCAPE, MAKEWPARAM(IDCANCEL, BN_CLICKED)},
      {kSlider, VK_RETURN, MAKEWPARAM(IDOK, BN_CLICKED)},  // not a button: the default id
      {kOff, VK_RETURN, MAKEWPARAM(kOff, BN_CLICKED)},     // a push button: its own id
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focus * 100 + c.key);
    Focus(c.focus);
    Journal().clear();
    Press(c.key);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{c.command});
    EXPECT_EQ(GetFocus(), Item(c.focus));
  }
  SendMessage(hDlg_, DM_SETDEFID, kQuit, 0);
  Focus(kSlider);
  Journal().clear();
  Press(VK_RETURN);
  EXPECT_EQ(Commands(), std::vector<WPARAM>{MAKEWPARAM(kQuit, BN_CLICKED)});
}

TEST_F(Navigation, CharactersReachTheComboBoxEditField) {
  Focus(kInput);
  Press('M');
  Press('I');
  WCHAR text[16] = {};
  GetWindowText(Item(kInput), text, 16);
  EXPECT_EQ(std::u16string(text), u"mi");
}

TEST_F(Navigation, DispatchesTheDialogsOwnMessagesAndLeavesOthersAlone) {
  // Posted to the dialog: taken, dispatched once, TRUE.
  PostMessage(hDlg_, WM_APP + 7, 3, 4);
  MSG m{};
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(IsDialogMessage(hDlg_, &m));
  ASSERT_EQ(JournalOf(WM_APP + 7).size(), 1u);
  EXPECT_EQ(JournalOf(WM_APP + 7)[0].wParam, 3u);

  // To a control of the dialog: dispatched to it.
  PostMessage(Item(kSlider), TBM_SETPOS, TRUE, 42);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(IsDialogMessage(hDlg_, &m));
  EXPECT_EQ(SendMessage(Item(kSlider), TBM_GETPOS, 0, 0), 42);

  // Another window's message, even Escape: FALSE, nothing done.
  MSG other{frame_, WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
  EXPECT_FALSE(IsDialogMessage(hDlg_, &other));
  MSG posted{frame_, WM_APP + 8, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(IsDialogMessage(hDlg_, &posted));
  EXPECT_TRUE(Commands().empty());
  EXPECT_TRUE(JournalOf(WM_APP + 8).empty());
  EXPECT_FALSE(IsDialogMessage(nullptr, &posted));
}

TEST_F(Navigation, StylusOnAButtonReachesTheDialogProcedure) {
  RECT r{};
  GetWindowRect(Item(kQuit), &r);
  using platform::windows::InjectMouse;
  using platform::windows::MouseKind;
  InjectMouse(MouseKind::Down, r.left + 3, r.top + 3);
  PumpDialog(hDlg_);
  InjectMouse(MouseKind::Up, r.left + 3, r.top + 3);
  PumpDialog(hDlg_);
  const auto commands = JournalOf(WM_COMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, MAKEWPARAM(kQuit, BN_CLICKED));
  EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(Item(kQuit)));
}

TEST_F(Navigation, FocusGivenToTheDialogGoesToItsFirstTabStop) {
  SetFocus(hDlg_);
  EXPECT_EQ(GetFocus(), Item(kOn));
  // Hidden, the first tab stop is passed over.
  ShowWindow(Item(kOn), SW_HIDE);
  SetFocus(hDlg_);
  EXPECT_EQ(GetFocus(), Item(kOff));
}

}  // namespace
}  // namespace tw_test
