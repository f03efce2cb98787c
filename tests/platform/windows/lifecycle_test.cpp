// Creating and destroying windows: message order, failure paths, stale handles.
#include "window_test_support.h"

#include "host/windows.h"

namespace tw_test {
namespace {

using Lifecycle = WindowTest;

TEST_F(Lifecycle, CreateSendsCreateFirstWithTheParameterThenSizeAndMove) {
  CREATESTRUCT seen{};
  // Stays -1 if WM_CREATE never arrives, so the later check for 0 proves both that it came and
  // that nothing came before it.
  int messagesBeforeCreate = -1;
  int count = 0;
  Behaviour* b = On([&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_CREATE) {
      messagesBeforeCreate = count;
      // The structure is copied because the pointer in lParam is good only while the message is
      // being handled.
      seen = *reinterpret_cast<CREATESTRUCT*>(l);
    }
    ++count;
    return std::nullopt;
  });
  // The parent does not get b as its behaviour, so its own creation messages are not counted.
  HWND parent = Top(10, 20, 200, 150);
  HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 6, 70, 40, parent, 1234, b, u"Label");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(messagesBeforeCreate, 0);
  // Make passes the behaviour on as the creation parameter, so the window procedure can pick it up
  // in WM_CREATE.
  EXPECT_EQ(seen.lpCreateParams, b);
  EXPECT_EQ(seen.hwndParent, parent);
  EXPECT_EQ(seen.x, 5);
  EXPECT_EQ(seen.y, 6);
  EXPECT_EQ(seen.cx, 70);
  EXPECT_EQ(seen.cy, 40);
  EXPECT_EQ(std::u16string(seen.lpszName), u"Label");

  std::vector<Entry> mine;
  // The log also holds the parent's messages, which have to be filtered out before positions mean
  // anything.
  for (const Entry& e : Log().All()) {
    if (e.hwnd == child) mine.push_back(e);
  }
  // Only the first three messages have a fixed order; others may follow them.
  ASSERT_GE(mine.size(), 3u);
  EXPECT_EQ(mine[0].message, WM_CREATE);
  EXPECT_EQ(mine[1].message, WM_SIZE);
  EXPECT_EQ(mine[1].wParam, SIZE_RESTORED);
  EXPECT_EQ(mine[1].lParam, MAKELPARAM(70, 40));
  EXPECT_EQ(mine[2].message, WM_MOVE);
  EXPECT_EQ(mine[2].lParam, MAKELPARAM(5, 6));

  EXPECT_EQ(GetParent(child), parent);
  // For a child window the creation call's menu argument serves as the control id, here 1234.
  EXPECT_EQ(GetDlgItem(parent, 1234), child);
  EXPECT_EQ(GetDlgCtrlID(child), 1234);
  EXPECT_TRUE(IsChild(parent, child));
  EXPECT_TRUE(IsWindowVisible(child));
  RECT r;
  GetWindowRect(child, &r);
  // Screen position is the parent's origin plus the child's: 10 + 5 and 20 + 6. The client
  // rectangle below starts at zero instead, so its right and bottom are the width and height.
  EXPECT_EQ(r.left, 15);
  EXPECT_EQ(r.top, 26);
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 70);
  EXPECT_EQ(r.bottom, 40);
}

TEST_F(Lifecycle, CreateFailures) {
  HWND seenInCreate = nullptr;
  Behaviour* refuse = On([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) {
      // Creation returns null when refused, so the procedure is the one place where the handle can
      // be learned.
      seenInCreate = h;
      // Returning -1 from WM_CREATE makes the creation fail.
      return -1;
    }
    return std::nullopt;
  });
  EXPECT_EQ(Make(0, 0, 0, 10, 10, nullptr, 0, refuse), nullptr);
  ASSERT_NE(seenInCreate, nullptr);
  EXPECT_FALSE(IsWindow(seenInCreate));
  // A refused window still gets WM_DESTROY exactly once, so cleanup done there also covers a
  // failed creation.
  EXPECT_EQ(Log().Count(seenInCreate, WM_DESTROY), 1);

  // Unknown class, a class of another instance, a child without a live parent.
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, TestInstance(),
                           nullptr),
            nullptr);
  // The class name is right but the instance is not: a class is found by both together.
  EXPECT_EQ(CreateWindowEx(0, TestClass(), u"", 0, 0, 0, 1, 1, nullptr, nullptr,
                           reinterpret_cast<HINSTANCE>(std::uintptr_t{0x9000}), nullptr),
            nullptr);
  EXPECT_EQ(Make(WS_CHILD, 0, 0, 1, 1, nullptr), nullptr);
  HWND gone = Top();
  DestroyWindow(gone);
  // This parent handle is not null but stale, a separate case from the null parent above.
  EXPECT_EQ(Make(WS_CHILD, 0, 0, 1, 1, gone), nullptr);
}

TEST_F(Lifecycle, DefaultPlacementFillsTheWorkArea) {
  // The work area is shared state outside this window. It is put back straight after the creation,
  // before an assertion can leave the test early.
  const RECT saved = platform::windows::WorkArea();
  platform::windows::SetWorkArea(RECT{0, 26, 240, 294});
  // With position and size both defaulted, the window takes the work area exactly, here 240 by 268
  // starting at (0, 26).
  HWND w = Make(0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  platform::windows::SetWorkArea(saved);
  RECT r;
  ASSERT_TRUE(GetWindowRect(w, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 26);
  EXPECT_EQ(r.right, 240);
  EXPECT_EQ(r.bottom, 294);
}

TEST_F(Lifecycle, DestroySendsDestroyToParentThenEachChildInOrder) {
  bool childAliveDuringParentDestroy = false;
  // The behaviour has to exist before the window, so it captures this variable by reference and
  // reads it only on WM_DESTROY, long after Top has assigned it.
  HWND parent = nullptr;
  Behaviour* pb = On([&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Looks up child 1 from within the parent's WM_DESTROY, when a parent may still need to read
    // its controls.
    if (m == WM_DESTROY) childAliveDuringParentDestroy = GetDlgItem(parent, 1) != nullptr;
    return std::nullopt;
  });
  parent = Top(0, 0, 100, 100, pb);
  HWND a = Child(parent, 1, 0, 0, 10, 10);
  HWND a1 = Child(a, 11, 0, 0, 5, 5);
  HWND b = Child(parent, 2, 20, 0, 10, 10, nullptr, 0);  // hidden children get theirs too
  Log().Clear();
  ASSERT_TRUE(DestroyWindow(parent));
  const auto destroys = Log().Only({WM_DESTROY});
  // The order is depth first: a's own child a1 comes before a's sibling b.
  ASSERT_EQ(destroys.size(), 4u);
  EXPECT_EQ(destroys[0].hwnd, parent);
  EXPECT_EQ(destroys[1].hwnd, a);
  EXPECT_EQ(destroys[2].hwnd, a1);
  EXPECT_EQ(destroys[3].hwnd, b);
  EXPECT_TRUE(childAliveDuringParentDestroy);
  for (HWND h : {parent, a, a1, b}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(Lifecycle, DestroyFromInsideTheWindowsOwnProcedure) {
  bool destroyedInside = false;
  bool stillCallableAfter = false;
  Behaviour* b = On([&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_APP) {
      destroyedInside = DestroyWindow(h) == TRUE;
      // The handle is gone, but this procedure keeps running safely.
      stillCallableAfter = !IsWindow(h) && GetWindowLong(h, GWL_USERDATA) == 0;
      // The result still reaches the sender, although the window was destroyed while its message
      // was being handled.
      return 5;
    }
    return std::nullopt;
  });
  HWND w = Top(0, 0, 10, 10, b);
  EXPECT_EQ(SendMessage(w, WM_APP, 0, 0), 5);
  EXPECT_TRUE(destroyedInside);
  EXPECT_TRUE(stillCallableAfter);
  EXPECT_FALSE(IsWindow(w));

  // WM_CLOSE through DefWindowProc destroys too.
  HWND closing = Top();
  // SendMessage returns only after the message is handled, so the window is already gone on the
  // next line.
  SendMessage(closing, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(closing));
}

TEST_F(Lifecycle, WindowsGoWithTheThreadThatMadeThem) {
  HWND orphan = nullptr;
  // The thread never destroys its window; its exit alone has to do that, and before join returns.
  std::thread t([&] {
    orphan = CreateWindowEx(0, TestClass(), u"", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                            TestInstance(), nullptr);
  });
  t.join();
  // A null handle would pass the failure checks below without proving anything, so the creation is
  // confirmed first.
  ASSERT_NE(orphan, nullptr);
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_FALSE(PostMessage(orphan, WM_APP, 0, 0));
  // The point lies inside the rectangle the window had, so null shows that it has left hit testing
  // too.
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
}

TEST_F(Lifecycle, HandlesAreNeverReused) {
  HWND first = Top();
  DestroyWindow(first);
  // Each window is destroyed before the next is made, which gives every round a chance to hand out
  // the first handle again.
  for (int i = 0; i < 50; ++i) {
    HWND again = Top();
    EXPECT_NE(again, first);
    DestroyWindow(again);
  }
}

TEST_F(Lifecycle, StaleAndMadeUpHandlesFailEverywhere) {
  HWND stale = Top();
  DestroyWindow(stale);
  HWND madeUp = reinterpret_cast<HWND>(std::uintptr_t{0x12345678});
  // Three kinds of bad handle: one that was valid once, one never handed out, and null.
  for (HWND h : {stale, madeUp, static_cast<HWND>(nullptr)}) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(h));
    RECT r{};
    POINT p{};
    PAINTSTRUCT ps;
    MSG m;
    // Starts out non-empty, so the later check of text[0] proves that a failed GetWindowText still
    // writes the terminator.
    WCHAR text[8] = {u'x', 0};
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetWindowLong(h, GWL_USERDATA), 0);
    // SetWindowLong returns the previous value, so 0 here means that there was none to report.
    EXPECT_EQ(SetWindowLong(h, GWL_USERDATA, 7), 0);
    EXPECT_EQ(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProc)), 0);
    EXPECT_EQ(SendMessage(h, WM_APP, 1, 2), 0);
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_FALSE(MoveWindow(h, 0, 0, 1, 1, TRUE));
    EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER));
    EXPECT_FALSE(GetWindowRect(h, &r));
    EXPECT_FALSE(GetClientRect(h, &r));
    EXPECT_FALSE(ClientToScreen(h, &p));
    EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
    EXPECT_FALSE(ValidateRect(h, nullptr));
    EXPECT_FALSE(UpdateWindow(h));
    EXPECT_EQ(BeginPaint(h, &ps), nullptr);
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_EQ(GetWindow(h, GW_CHILD), nullptr);
    EXPECT_EQ(GetDlgItem(h, 1), nullptr);
    EXPECT_FALSE(SetWindowText(h, u"x"));
    EXPECT_EQ(GetWindowText(h, text, 8), 0);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(GetWindowTextLength(h), 0);
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_FALSE(EnableWindow(h, FALSE));
    EXPECT_EQ(DefWindowProc(h, WM_GETTEXTLENGTH, 0, 0), 0);
    if (h != nullptr) {  // null means "the thread" or "none" for these
      EXPECT_EQ(SetTimer(h, 1, 100, nullptr), 0u);
      EXPECT_FALSE(KillTimer(h, 1));
      EXPECT_EQ(SetFocus(h), nullptr);
      EXPECT_EQ(SetCapture(h), nullptr);
      EXPECT_FALSE(PostMessage(h, WM_APP, 0, 0));
      EXPECT_EQ(GetDC(h), nullptr);
      // The error result is -1, which counts as true. A message loop therefore has to test for
      // greater than zero, or a dead window would keep it spinning.
      EXPECT_EQ(GetMessage(&m, h, 0, 0), -1);
      EXPECT_EQ(SetActiveWindow(h), nullptr);
      EXPECT_FALSE(SetForegroundWindow(h));
    }
  }
}

}  // namespace
}  // namespace tw_test
