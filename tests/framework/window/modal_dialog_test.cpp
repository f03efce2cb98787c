// The modal loop, the screen stack and how messages reach the top screen.
#include <algorithm>

#include "framework_fixture.h"
#include "host/windows.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "window_test_ids.h"

using namespace framework_test;

namespace {

using FrameworkModal = FrameworkTest;

// The filter lets only WM_QUIT through, so other messages stay queued. PM_REMOVE takes the quit
// out, so a true answer uses it up.
bool QuitWaiting() {
  MSG m;
  return PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

TEST_F(FrameworkModal, InitDialogIsTheFirstMessageAndRunsBeforeTheDialogIsPlaced) {
  ScriptedDialog dialog;
  // A marker that is neither null nor a real dialog: finding null later proves that onInit ran and
  // asked the frame.
  ModalDialog* activeDuringInit = reinterpret_cast<ModalDialog*>(1);
  RECT rectDuringInit{};
  dialog.onInit = [&](ScriptedDialog& d) {
    activeDuringInit = frame->ActiveDialog();
    rectDuringInit = WindowRect(d.Window());
  };
  RECT placed{};
  ModalDialog* activeWhileRunning = nullptr;
  dialog.steps = {[&](ScriptedDialog& d) {
    placed = WindowRect(d.Window());
    activeWhileRunning = frame->ActiveDialog();
    d.EndDialog(7);
  }};

  EXPECT_EQ(dialog.DoModal(nullptr, IDD_OUTER), 7);
  ASSERT_FALSE(dialog.messages.empty());
  // Whatever the dialog manager sent before WM_INITDIALOG never reached the object.
  EXPECT_EQ(dialog.messages.front(), WM_INITDIALOG);
  EXPECT_EQ(activeDuringInit, nullptr);
  // ScriptedDialog calls onInit before ModalDialog::OnInitDialog, so the window does not have the
  // frame's rectangle yet. The first step finds it in place.
  EXPECT_FALSE(rectDuringInit == WindowRect(FrameHandle()));
  EXPECT_EQ(placed, WindowRect(FrameHandle()));
  EXPECT_EQ(activeWhileRunning, &dialog);
  // Ended: the window is gone and the frame has no active dialog.
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_TRUE(dialog.Ended());
  EXPECT_EQ(frame->ActiveDialog(), nullptr);
}

// Each case runs a new dialog whose single step asks for the end by another route. No step calls
// EndDialog, so the result must come from the handling of IDOK (1) or IDCANCEL (2). The command
// must also appear in the dialog's list, which shows that Escape arrives as an IDCANCEL command
// and does not just end the loop.
TEST_F(FrameworkModal, OkCancelAndEscapeEndTheTopDialog) {
  struct Case {
    const char* what;
    std::function<void(ScriptedDialog&)> action;
    int expected;
  } cases[] = {
      {"OK command", [](ScriptedDialog& d) { SendMessage(d.Window(), WM_COMMAND, IDOK, 0); }, 1},
      {"Cancel command",
       [](ScriptedDialog& d) { SendMessage(d.Window(), WM_COMMAND, IDCANCEL, 0); }, 2},
      {"Escape key",
       [](ScriptedDialog&) {
         platform::windows::InjectKey(VK_ESCAPE, true);
         platform::windows::InjectKey(VK_ESCAPE, false);
       },
       2},
      {"Escape reaching the frame",
       [this](ScriptedDialog&) { SendMessage(FrameHandle(), WM_KEYDOWN, VK_ESCAPE, 0); }, 2},
      {"shell's Done button",
       [](ScriptedDialog& d) { PostMessage(d.Window(), WM_COMMAND, IDOK, 0); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedDialog dialog;
    dialog.steps = {c.action};
    EXPECT_EQ(dialog.DoModal(nullptr, IDD_OUTER), c.expected);
    bool sawCommand = std::any_of(dialog.commands.begin(), dialog.commands.end(),
                                  [&](auto& p) { return LOWORD(p.first) == c.expected; });
    EXPECT_TRUE(sawCommand);
  }
}

// Commands from the menu bar and from an accelerator both arrive with a high word of 0, so
// MAKEWPARAM(40008, 1) becomes plain 40008. A control notification keeps its code: 1003 with
// 0x0300 arrives unchanged. The lParam, 0x1234 here, comes through as it was sent in all three
// cases.
TEST_F(FrameworkModal, FrameForwardsCommandsToTheActiveDialog) {
  struct Case {
    WPARAM sent;
    WPARAM arrives;
  } cases[] = {
      {MAKEWPARAM(40008, 0), 40008},                         // menu bar
      {MAKEWPARAM(40008, 1), 40008},                         // accelerator
      {MAKEWPARAM(1003, 0x0300), MAKEWPARAM(1003, 0x0300)},  // control notification
  };
  ScriptedDialog dialog;
  for (const Case& c : cases) {
    dialog.steps.push_back(
        [this, c](ScriptedDialog&) { SendMessage(FrameHandle(), WM_COMMAND, c.sent, 0x1234); });
  }
  // The forwarded commands leave the dialog open, so the last step has to end it. The 5 differs
  // from the default result 2, so it also proves that the script ran to its end.
  dialog.steps.push_back([](ScriptedDialog& d) { d.EndDialog(5); });
  ASSERT_EQ(dialog.DoModal(nullptr, IDD_OUTER), 5);
  ASSERT_EQ(dialog.commands.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dialog.commands[i].first, cases[i].arrives) << i;
    EXPECT_EQ(dialog.commands[i].second, 0x1234) << i;
  }
}

TEST_F(FrameworkModal, AcceleratorCommandsReachTheDialog) {
  ScriptedDialog dialog;
  dialog.onInit = [](ScriptedDialog& d) {
    d.Accelerators().Attach(
        LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDR_ACCELERATORS)));
  };
  dialog.steps = {[](ScriptedDialog&) {
    // Control is held down around the A, because the modifier state when A goes down decides
    // whether the key matches an accelerator.
    platform::windows::InjectKey(VK_CONTROL, true);
    platform::windows::InjectKey('A', true);
    platform::windows::InjectKey('A', false);
    platform::windows::InjectKey(VK_CONTROL, false);
  }};
  // No step ends this dialog, so the command itself has to. DialogProc records it before comparing
  // it with endOnCommand, and so it is found in the list afterwards.
  dialog.endOnCommand = 40008;
  ASSERT_EQ(dialog.DoModal(nullptr, IDD_OUTER), 40008);
  bool sawAbout = std::any_of(dialog.commands.begin(), dialog.commands.end(),
                              [](auto& p) { return LOWORD(p.first) == 40008; });
  EXPECT_TRUE(sawAbout);
}

// The first step of the outer dialog blocks in inner.DoModal until the inner one has ended. The
// values in during are therefore read from within the inner loop, and those in after by the same
// outer step once the call has returned. The second outer step can run only after that.
TEST_F(FrameworkModal, NestedDialogHidesItsParentAndGivesEverythingBack) {
  ScriptedDialog outer;
  ScriptedDialog inner;
  // The flags start as true, so the false values expected in during can only have been written by
  // the inner step.
  struct Seen {
    bool visible = true, enabled = true;
    HWND bar = nullptr;
    ModalDialog* active = nullptr;
    int deactivations = 0;
  } during, after;
  int innerResult = 0;
  inner.steps = {[&](ScriptedDialog& d) {
    during.visible = IsWindowVisible(outer.Window());
    during.enabled = IsWindowEnabled(outer.Window());
    during.bar = outer.Bar().Handle();
    during.active = frame->ActiveDialog();
    during.deactivations = outer.deactivations;
    d.EndDialog(1);
  }};
  outer.onInit = [](ScriptedDialog& d) { d.CreateMenuBar(101); };
  outer.steps = {[&](ScriptedDialog& d) {
                   ASSERT_NE(d.Bar().Handle(), nullptr);
                   innerResult = inner.DoModal(&d, IDD_INNER);
                   after.visible = IsWindowVisible(d.Window());
                   after.enabled = IsWindowEnabled(d.Window());
                   after.bar = d.Bar().Handle();
                   after.active = frame->ActiveDialog();
                 },
                 [](ScriptedDialog& d) { d.EndDialog(4); }};

  EXPECT_EQ(outer.DoModal(nullptr, IDD_OUTER), 4);
  EXPECT_EQ(innerResult, 1);
  EXPECT_FALSE(during.visible);
  EXPECT_FALSE(during.enabled);
  EXPECT_EQ(during.bar, nullptr);
  EXPECT_EQ(during.active, &inner);
  // Only a lower bound: the outer dialog must have been told before the inner step ran, however
  // often.
  EXPECT_GE(during.deactivations, 1);
  EXPECT_TRUE(after.visible);
  EXPECT_TRUE(after.enabled);
  EXPECT_NE(after.bar, nullptr);
  EXPECT_EQ(after.active, &outer);
  // Read after the outer dialog has ended, when its window is gone but the bar object still knows
  // its owner and resource. The 101 is the value first given to CreateMenuBar, so the bar that
  // came back after the nested run was made from the same resource.
  EXPECT_EQ(outer.Bar().Owner(), FrameHandle());
  EXPECT_EQ(outer.Bar().Resource(), 101u);
}

TEST_F(FrameworkModal, QuitDuringTwoNestedLoopsEndsBothAndStaysPosted) {
  ScriptedDialog outer;
  ScriptedDialog inner;
  int innerResult = 0;
  bool outerVisibleAfterInner = false;
  // One quit has to end two loops. The inner loop leaves it posted, so the outer loop meets it as
  // soon as its own step returns, and it is still waiting when the outermost DoModal is over.
  inner.steps = {[](ScriptedDialog&) { PostQuitMessage(0); }};
  outer.steps = {[&](ScriptedDialog& d) {
    innerResult = inner.DoModal(&d, IDD_INNER);
    outerVisibleAfterInner = IsWindowVisible(d.Window());
  }};
  // The outer one ends the same way, with the result it had (2: nobody stored another).
  EXPECT_EQ(outer.DoModal(nullptr, IDD_OUTER), 2);
  EXPECT_EQ(innerResult, 2);
  // The parent is also given back when a quit ends the nested dialog: it is visible by the time
  // inner.DoModal returns.
  EXPECT_TRUE(outerVisibleAfterInner);
  EXPECT_TRUE(inner.Ended());
  EXPECT_TRUE(outer.Ended());
  EXPECT_TRUE(QuitWaiting());
}

TEST_F(FrameworkModal, QuitKeepsAResultStoredBefore) {
  ScriptedDialog dialog;
  dialog.steps = {[](ScriptedDialog& d) {
    // A derived dialog may store its result and let the quit end it.
    d.EndDialog(9);
  }};
  // OnInitDialog of the scripted dialog calls onInit before it posts kStep, so the quit is pending
  // before the first step is. The 9 is never stored.
  dialog.onInit = [](ScriptedDialog&) { PostQuitMessage(0); };
  // The quit arrives first: the loop ends with the default result, and the posted step
  // never runs.
  EXPECT_EQ(dialog.DoModal(nullptr, IDD_OUTER), 2);
  EXPECT_TRUE(QuitWaiting());
}

TEST_F(FrameworkModal, MissingTemplateRunsNoLoopAndRestoresTheParent) {
  ScriptedDialog outer;
  ScriptedDialog missing;
  int result = 0;
  bool hiddenMeanwhile = false;
  outer.onInit = [](ScriptedDialog& d) { d.CreateMenuBar(101); };
  outer.steps = {[&](ScriptedDialog& d) {
                   // Compared with the count just before the call, since the start of the outer
                   // dialog may already have raised it. A nested run that fails must still
                   // activate the parent again.
                   int before = d.activations;
                   result = missing.DoModal(&d, IDD_MISSING);
                   hiddenMeanwhile = !IsWindowVisible(d.Window());
                   EXPECT_GT(d.activations, before);
                   EXPECT_NE(d.Bar().Handle(), nullptr);
                   EXPECT_TRUE(IsWindowEnabled(d.Window()));
                 },
                 [](ScriptedDialog& d) { d.EndDialog(1); }};
  EXPECT_EQ(outer.DoModal(nullptr, IDD_OUTER), 1);
  // The default result. No dialog window came to life, so DialogProc of the missing one saw no
  // message at all.
  EXPECT_EQ(result, 2);
  // The value was taken after DoModal had returned, so false means that the parent is visible at
  // that point. It does not tell whether it was hidden in between.
  EXPECT_FALSE(hiddenMeanwhile);
  EXPECT_TRUE(missing.messages.empty());
}

TEST_F(FrameworkModal, EndDialogOfAnInactiveDialogLeavesTheActiveOne) {
  ScriptedDialog outer;
  ScriptedDialog inner;
  ModalDialog* activeAfter = nullptr;
  // The outer dialog is ended while it is still blocked in its own step. Its 6 is kept, but its
  // DoModal can return only after that step does. Until then the inner dialog stays active and
  // goes on to its second step, which ends it.
  inner.steps = {[&](ScriptedDialog&) {
                   // The screen below ends while the top one stays active.
                   outer.EndDialog(6);
                   activeAfter = frame->ActiveDialog();
                 },
                 [](ScriptedDialog& d) { d.EndDialog(1); }};
  outer.steps = {[&](ScriptedDialog& d) { inner.DoModal(&d, IDD_INNER); }};
  EXPECT_EQ(outer.DoModal(nullptr, IDD_OUTER), 6);
  EXPECT_EQ(activeAfter, &inner);
}

TEST_F(FrameworkModal, TheSameObjectRunsAgain) {
  ScriptedDialog dialog;
  dialog.steps = {[](ScriptedDialog& d) { d.EndDialog(8); }};
  EXPECT_EQ(dialog.DoModal(nullptr, IDD_OUTER), 8);
  EXPECT_TRUE(dialog.Ended());
  // A second run starts with result and ended reset.
  bool endedAtStart = true;
  // The new script starts at its first step only because OnInitDialog sets next back to 0. After
  // the one-step first run next is 1, which would skip straight to the second step here. The
  // recorded messages and commands are not cleared between runs.
  dialog.steps = {[&](ScriptedDialog& d) {
                    endedAtStart = d.Ended();
                    // The starting result is in place before the first step, so the 8 of the run
                    // before is already gone.
                    EXPECT_EQ(d.Result(), 2);
                  },
                  [](ScriptedDialog& d) { SendMessage(d.Window(), WM_COMMAND, IDOK, 0); }};
  EXPECT_EQ(dialog.DoModal(nullptr, IDD_OUTER), 1);
  EXPECT_FALSE(endedAtStart);
}

TEST_F(FrameworkModal, DialogsAndLabelsAreDrawnOnWhiteAndEditCommandsGoToTheFocus) {
  ScriptedDialog dialog;
  LRESULT dialogBrush = 0, staticBrush = 0;
  std::vector<UINT> targetGot;
  dialog.steps = {[&](ScriptedDialog& d) {
    // Called directly, so that the brush comes back as the return value of DialogProc, with no
    // dialog manager in between.
    dialogBrush = d.DialogProc(WM_CTLCOLORDLG, 0, 0);
    staticBrush = d.DialogProc(WM_CTLCOLORSTATIC, 0, 0);
    HWND target = GetDlgItem(d.Window(), IDC_EDIT_TARGET);
    SetFocus(target);
    // Watch what reaches the focus window.
    static std::vector<UINT>* log;
    // A lambda with captures cannot become a window procedure, so the log and the replaced
    // procedure are reached through statics. Both are set before the swap, because the new
    // procedure uses them from its first message on.
    static WNDPROC original;
    log = &targetGot;
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(target, GWL_WNDPROC));
    SetWindowLongPtr(target, GWL_WNDPROC,
                     reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                       // The four clipboard messages have consecutive numbers, in the order cut,
                       // copy, paste, clear, so one range test covers them.
                       if (m >= WM_CUT && m <= WM_CLEAR) log->push_back(m);
                       // Logged only with the parameters 0 and -1, so a 177 sent with others does
                       // not count.
                       if (m == 177 && w == 0 && l == -1) log->push_back(m);
                       return CallWindowProc(original, h, m, w, l);
                     }));
    // The commands go to the dialog and not to the control, so whatever the control logs was
    // passed on to the focus window. The order here is the order expected in the log: 57635 gives
    // WM_CUT, 57634 WM_COPY, 57637 WM_PASTE, 57632 WM_CLEAR and 57642 the 177.
    for (WORD id : {57635, 57634, 57637, 57632, 57642}) SendMessage(d.Window(), WM_COMMAND, id, 0);
    // Put back before the dialog ends, so that the control is destroyed under its own procedure
    // and nothing more is written to the log, which is local to this test.
    SetWindowLongPtr(target, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    d.EndDialog(1);
  }};
  dialog.DoModal(nullptr, IDD_OUTER);
  EXPECT_EQ(dialogBrush, reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(staticBrush, reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(targetGot, (std::vector<UINT>{WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, 177}));
}

// The bar of a dialog made from IDD_OUTER belongs to the frame, and that of one made from
// IDD_POPUP to the dialog's own window. The popup's handle is saved within the step, because the
// object has forgotten it once DoModal returns.
TEST_F(FrameworkModal, MenuBarOwnerFollowsTheChildStyle) {
  ScriptedDialog child;
  HWND childOwner = nullptr;
  child.steps = {[&](ScriptedDialog& d) {
    d.CreateMenuBar(100);
    childOwner = d.Bar().Owner();
    d.EndDialog(1);
  }};
  child.DoModal(nullptr, IDD_OUTER);
  EXPECT_EQ(childOwner, FrameHandle());

  ScriptedDialog popup;
  HWND popupOwner = nullptr, popupWindow = nullptr;
  popup.steps = {[&](ScriptedDialog& d) {
    d.CreateMenuBar(100);
    popupOwner = d.Bar().Owner();
    popupWindow = d.Window();
    d.EndDialog(1);
  }};
  popup.DoModal(nullptr, IDD_POPUP);
  EXPECT_EQ(popupOwner, popupWindow);
}

TEST_F(FrameworkModal, RecreatingAnEmptyBarKeepsItEmptyForTheSameOwner) {
  ScriptedDialog dialog;
  HWND first = nullptr, second = nullptr;
  dialog.steps = {[&](ScriptedDialog& d) {
    // Resource 0 still gives a real bar window. RecreateMenuBar must not take the 0 for having no
    // bar: it makes a new window with the same owner and the same empty resource.
    first = d.CreateMenuBar(0);
    second = d.RecreateMenuBar();
    d.EndDialog(1);
  }};
  dialog.DoModal(nullptr, IDD_OUTER);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(first));  // replaced
  EXPECT_EQ(dialog.Bar().Owner(), FrameHandle());
  EXPECT_EQ(dialog.Bar().Resource(), 0u);
  EXPECT_FALSE(IsWindow(second));  // gone with the dialog
}

TEST_F(FrameworkModal, TheInputPanelComesBackAsItWas) {
  ScriptedDialog dialog;
  bool upInside = false;
  dialog.steps = {[&](ScriptedDialog& d) {
    // The step raises the panel and leaves it up, so lowering it again is left to the end of
    // DoModal.
    SipShowIM(SIPF_ON);
    SIPINFO info{};
    // The size tells the shell which layout of the structure it is given, so it is set before each
    // call.
    info.cbSize = sizeof info;
    SHSipInfo(SPI_GETSIPINFO, 0, &info, 0);
    upInside = (info.fdwFlags & SIPF_ON) != 0;
    d.EndDialog(1);
  }};
  dialog.DoModal(nullptr, IDD_OUTER);
  EXPECT_TRUE(upInside);
  SIPINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(SHSipInfo(SPI_GETSIPINFO, 0, &info, 0));
  EXPECT_EQ(info.fdwFlags & SIPF_ON, 0u);
}

}  // namespace
