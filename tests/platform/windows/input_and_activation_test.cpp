// Injected stylus and keys, activation, focus and the desktop's own focus.
#include "window_test_support.h"

#include "host/windows.h"

namespace tw_test {
namespace {

using platform::windows::InjectKey;
using platform::windows::InjectMouse;
using platform::windows::MouseKind;

using Input = WindowTest;

// The next message waiting for `hwnd` (taken), or WM_NULL.
MSG Next(HWND hwnd) {
  MSG m{};
  // PeekMessage does not block, so a message that never came shows up as a failed comparison
  // instead of a hung test. A null window accepts messages for any window of this thread.
  if (!PeekMessage(&m, hwnd, 0, 0, PM_REMOVE)) m.message = WM_NULL;
  return m;
}

TEST_F(Input, StylusGoesToTheDeepestVisibleEnabledWindow) {
  HWND parent = Top(20, 30, 100, 100);
  HWND a = Child(parent, 1, 10, 10, 40, 40);
  HWND g = Child(a, 2, 5, 5, 10, 10);
  HWND disabled = Child(parent, 3, 60, 10, 20, 20, nullptr, WS_VISIBLE | WS_DISABLED);
  HWND hidden = Child(parent, 4, 60, 50, 20, 20, nullptr, 0);
  // Messages left over from creation must be gone, because Next(nullptr) takes whatever comes
  // first.
  Pump();
  struct Case {
    int x, y;
    HWND target;
    int cx, cy;
  };
  // Expected client points are the screen point less the target's screen origin. For g that origin
  // is 20 + 10 + 5 = 35 and 30 + 10 + 5 = 45, so (37, 48) becomes (2, 3). The last two points lie
  // over the disabled and the hidden child, and both fall through to the parent.
  for (const Case& c : {Case{37, 48, g, 2, 3}, Case{60, 70, a, 30, 30},
                        Case{85, 45, parent, 65, 15}, Case{85, 85, parent, 65, 55}}) {
    // Packs both coordinates into one number, so (37, 48) is traced as 37048.
    SCOPED_TRACE(c.x * 1000 + c.y);
    ASSERT_TRUE(InjectMouse(MouseKind::Down, c.x, c.y));
    const MSG m = Next(nullptr);
    EXPECT_EQ(m.hwnd, c.target);
    EXPECT_EQ(m.message, WM_LBUTTONDOWN);
    EXPECT_EQ(m.wParam, MK_LBUTTON);
    EXPECT_EQ(m.lParam, MAKELPARAM(WORD(c.cx), WORD(c.cy)));
    // The Up has to be injected and taken as well, or the next case would read it in place of its
    // own Down.
    InjectMouse(MouseKind::Up, c.x, c.y);
    EXPECT_EQ(Next(nullptr).message, WM_LBUTTONUP);
  }
  EXPECT_EQ(Next(disabled).message, WM_NULL);
  EXPECT_EQ(Next(hidden).message, WM_NULL);
  // The parent covers 20 to 120 across and 30 to 130 down, so this point has no window to go to
  // and the call reports FALSE.
  EXPECT_FALSE(InjectMouse(MouseKind::Down, 200, 300));  // nobody there

  // The capture window takes everything, in its own coordinates.
  SetCapture(g);
  InjectMouse(MouseKind::Down, 37, 48);
  InjectMouse(MouseKind::Move, 0, 0);
  InjectMouse(MouseKind::Up, 0, 0);
  // The capture ends before the messages are read, yet all three still arrive at g: the target is
  // settled at injection, not at retrieval.
  ReleaseCapture();
  MSG m = Next(g);
  EXPECT_EQ(m.message, WM_LBUTTONDOWN);
  m = Next(g);
  EXPECT_EQ(m.message, WM_MOUSEMOVE);
  // The button is still held during the move, so its flag is set; the Up below carries 0 because
  // the button is already released by then.
  EXPECT_EQ(m.wParam, MK_LBUTTON);
  // Screen (0, 0) is left of and above g's origin at (35, 45), hence negative client coordinates
  // stored as 16-bit words.
  EXPECT_EQ(m.lParam, MAKELPARAM(WORD(-35), WORD(-45)));
  m = Next(g);
  EXPECT_EQ(m.message, WM_LBUTTONUP);
  EXPECT_EQ(m.wParam, 0u);

  // A disabled top-level window takes no input at all.
  EnableWindow(parent, FALSE);
  // The point is over g, which is itself enabled; the disabled ancestor alone blocks it.
  EXPECT_FALSE(InjectMouse(MouseKind::Down, 37, 48));
  InjectMouse(MouseKind::Up, 37, 48);
}

TEST_F(Input, KeysGoToTheFocusElseTheActiveWindow) {
  HWND top = Top(0, 0, 100, 100);
  HWND field = Child(top, 1, 0, 0, 10, 10);
  Pump();
  SetFocus(field);
  ASSERT_TRUE(InjectKey(VK_ESCAPE, true));
  MSG m = Next(nullptr);
  EXPECT_EQ(m.hwnd, field);
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.wParam, WPARAM(VK_ESCAPE));
  // Disabling the focus window moves the focus out of it.
  EnableWindow(field, FALSE);
  EXPECT_EQ(GetFocus(), top);
  // With no focus window, the next key falls back to the active window, which is still top.
  SetFocus(nullptr);
  ASSERT_TRUE(InjectKey(VK_ESCAPE, false));
  m = Next(nullptr);
  EXPECT_EQ(m.hwnd, top);
  EXPECT_EQ(m.message, WM_KEYUP);
  EXPECT_EQ(SetFocus(field), nullptr);  // a disabled window cannot take the focus
}

TEST_F(Input, InputAndHostFocusReachTheOwningThread) {
  HWND mine = Top(0, 0, 10, 10);
  Pump();
  Behaviour* b =
      On([](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return std::nullopt; });
  {
    Worker worker(b, WS_VISIBLE | WS_POPUP, RECT{100, 100, 140, 140});
    // Showing the worker's window activated it; the stylus and keys follow.
    ASSERT_TRUE(InjectMouse(MouseKind::Down, 110, 110));
    InjectMouse(MouseKind::Up, 110, 110);
    // The worker handles input on its own thread, so the log has to be polled. Waiting for the Up
    // means the Down before it has been logged too.
    ASSERT_TRUE(Eventually([] { return !Log().Only({WM_LBUTTONUP}).empty(); }));
    const auto taps = Log().Only({WM_LBUTTONDOWN});
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].hwnd, worker.hwnd());
    EXPECT_EQ(taps[0].thread, worker.id());
  }
  // Back to this thread's window: the desktop losing and regaining focus.
  SetActiveWindow(mine);
  Pump();  // what the worker's activation changes told this thread's window
  Log().Clear();
  // The focus changes come from a thread that owns neither window, yet the activation messages
  // must run on the thread that made the window.
  std::thread presenter([] {
    platform::windows::SetHostFocus(false);
    platform::windows::SetHostFocus(true);
  });
  // Joining first ensures that both changes have been made before the pump below handles them.
  presenter.join();
  EXPECT_EQ(GetForegroundWindow(), mine);
  Pump();  // the notifications are handled on this thread
  const auto activations = Log().Only({WM_ACTIVATE});
  ASSERT_EQ(activations.size(), 2u);
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
  EXPECT_EQ(LOWORD(activations[1].wParam), WA_ACTIVE);
  for (const Entry& e : activations) {
    EXPECT_EQ(e.hwnd, mine);
    EXPECT_EQ(e.thread, std::this_thread::get_id());
  }
  platform::windows::SetHostFocus(false);
  // Losing the host's focus clears the foreground window but leaves this thread's active window as
  // it was, so it can be restored later.
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_EQ(GetActiveWindow(), mine);
}

TEST_F(Input, PostToForegroundReachesTheActiveTopLevelWindow) {
  HWND frame = Top(0, 0, 100, 100);
  Child(frame, 1, 0, 0, 10, 10);
  Pump();
  ASSERT_TRUE(platform::windows::PostToForeground(WM_COMMAND, 1002, 0));
  const MSG m = Next(nullptr);
  // The frame is the target even though it has a child.
  EXPECT_EQ(m.hwnd, frame);
  EXPECT_EQ(m.message, WM_COMMAND);
  EXPECT_EQ(m.wParam, 1002u);
}

using Activation = WindowTest;

TEST_F(Activation, ActivatingSendsInactiveToTheOldThenActiveToTheNew) {
  HWND a = Make(WS_VISIBLE, 0, 0, 10, 10);
  HWND b = Make(0, 20, 0, 10, 10);
  ASSERT_EQ(GetActiveWindow(), a);  // shown: activated
  // SW_SHOWNA makes the window visible without activating it, so a stays active until
  // SetActiveWindow.
  ShowWindow(b, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), a);
  // WS_EX_NOACTIVATE keeps a window that is created visible from taking the activation.
  HWND bar = CreateWindowEx(WS_EX_NOACTIVATE, TestClass(), u"", WS_VISIBLE, 0, 290, 240, 30,
                            nullptr, nullptr, TestInstance(), nullptr);
  made_.push_back(bar);
  EXPECT_EQ(GetActiveWindow(), a);
  Log().Clear();
  EXPECT_EQ(SetActiveWindow(b), a);
  const auto acts = Log().Only({WM_ACTIVATE});
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_EQ(acts[0].hwnd, a);
  EXPECT_EQ(LOWORD(acts[0].wParam), WA_INACTIVE);
  // In each message lParam names the other window: the old one learns who takes over, the new one
  // whom it replaces.
  EXPECT_EQ(acts[0].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(acts[1].hwnd, b);
  EXPECT_EQ(LOWORD(acts[1].wParam), WA_ACTIVE);
  EXPECT_EQ(acts[1].lParam, reinterpret_cast<LPARAM>(a));
  EXPECT_EQ(GetForegroundWindow(), b);
  // Activating a top-level window also gives it the focus.
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(Activation, FocusMovesWithKillThenSetAndLeavesDestroyedWindows) {
  HWND a = Top(0, 0, 50, 50);
  HWND field = Child(a, 1, 0, 0, 10, 10);
  HWND other = Child(a, 2, 20, 0, 10, 10);
  HWND b = Top(60, 0, 50, 50);
  // Showing b made it active, so a has to be activated again before its child takes the focus.
  SetActiveWindow(a);
  SetFocus(field);
  Log().Clear();
  EXPECT_EQ(SetFocus(other), field);
  const auto moves = Log().Only({WM_KILLFOCUS, WM_SETFOCUS});
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].hwnd, field);
  EXPECT_EQ(moves[0].message, WM_KILLFOCUS);
  // wParam names the other side: the window gaining the focus in WM_KILLFOCUS, the one losing it
  // in WM_SETFOCUS.
  EXPECT_EQ(moves[0].wParam, reinterpret_cast<WPARAM>(other));
  EXPECT_EQ(moves[1].hwnd, other);
  EXPECT_EQ(moves[1].wParam, reinterpret_cast<WPARAM>(field));

  DestroyWindow(other);  // the focus goes to its parent
  EXPECT_EQ(GetFocus(), a);
  Log().Clear();
  // At this point a holds both the activation and the focus, so b must inherit the two together.
  DestroyWindow(a);  // the activation goes to the other top-level window
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  const auto acts = Log().Only({WM_ACTIVATE});
  ASSERT_EQ(acts.size(), 2u);
  EXPECT_EQ(acts[0].hwnd, a);
  EXPECT_EQ(LOWORD(acts[0].wParam), WA_INACTIVE);
  EXPECT_EQ(acts[1].hwnd, b);
  EXPECT_EQ(LOWORD(acts[1].wParam), WA_ACTIVE);
}

}  // namespace
}  // namespace tw_test
