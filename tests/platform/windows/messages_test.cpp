// Posting, sending across threads, retrieval order, nested loops, keys and characters.
#include <atomic>

#include "host/windows.h"
#include "window_test_support.h"

namespace tw_test {
namespace {

namespace clk = platform::clock;

using Messages = WindowTest;

TEST_F(Messages, PostedFromAnotherThreadArriveInOrder) {
  HWND w = Make(0, 0, 0, 10, 10);
  constexpr WPARAM kCount = 3000;
  std::thread poster([w] {
    for (WPARAM i = 0; i < kCount; ++i) PostMessage(w, WM_APP, i, 0);
    PostMessage(w, WM_APP + 2, 0, 0);
  });
  std::vector<WPARAM> got;
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0 && m.message != WM_APP + 2) {
    EXPECT_EQ(m.hwnd, w);
    if (m.message == WM_APP) got.push_back(m.wParam);
  }
  poster.join();
  ASSERT_EQ(got.size(), kCount);
  for (WPARAM i = 0; i < kCount; ++i) ASSERT_EQ(got[i], i);

  // A null window posts to the calling thread itself.
  ASSERT_TRUE(PostMessage(nullptr, WM_APP + 3, 1, 2));
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.message, WM_APP + 3);
}

TEST_F(Messages, CrossThreadSendRunsOnTheOwnerAndReturnsItsResult) {
  Behaviour* b = On([](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_APP) return static_cast<LRESULT>(w * 2);
    return std::nullopt;
  });
  Worker worker(b);
  EXPECT_EQ(SendMessage(worker.hwnd(), WM_APP, 21, 0), 42);
  const auto sends = Log().Only({WM_APP});
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0].thread, worker.id());
  // GetMessage with another thread's window as filter fails.
  MSG m;
  EXPECT_EQ(GetMessage(&m, worker.hwnd(), 0, 0), -1);
}

TEST_F(Messages, ThreadsSendingToEachOtherDoNotDeadlock) {
  HWND mine = Make(0, 0, 0, 10, 10, nullptr, 0,
                   On([](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                     if (m == WM_APP + 1) return 7;
                     return std::nullopt;
                   }));
  Behaviour* theirs = On([mine](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Sends back to the thread that is itself waiting on this window.
    if (m == WM_APP) return SendMessage(mine, WM_APP + 1, 0, 0) + 1;
    if (m == WM_APP + 2) return SendMessage(mine, WM_APP + 1, 0, 0);
    if (m == WM_APP + 3) return 9;
    return std::nullopt;
  });
  Worker worker(theirs);
  EXPECT_EQ(SendMessage(worker.hwnd(), WM_APP, 0, 0), 8);
  // Both threads sending at once, many times over.
  for (int i = 0; i < 200; ++i) {
    PostMessage(worker.hwnd(), WM_APP + 2, 0, 0);
    ASSERT_EQ(SendMessage(worker.hwnd(), WM_APP + 3, 0, 0), 9);
  }
  // The last posted request still sends to this thread: answer it before stopping.
  MSG m;
  ASSERT_TRUE(Eventually([&] {
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    return Log().Count(mine, WM_APP + 1) >= 201;
  }));
}

TEST_F(Messages, SentMessagesAreHandledBeforePostedOnes) {
  HWND w = Make(0, 0, 0, 10, 10);
  PostMessage(w, WM_APP, 0, 0);
  // The sender counts among the program's threads, so it is known once it waits for the
  // answer, its message queued behind the posted one.
  std::thread sender([&, member = platform::activity::Membership::Enlist()]() mutable {
    member.Adopt();
    SendMessage(w, WM_APP + 1, 0, 0);
  });
  ASSERT_TRUE(Quiet());
  MSG m;
  ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.message, WM_APP);
  sender.join();
  const auto seen = Log().Only({WM_APP, WM_APP + 1});
  ASSERT_EQ(seen.size(), 1u);  // the posted one is not dispatched yet; the sent one ran inline
  EXPECT_EQ(seen[0].message, WM_APP + 1);
  EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
}

TEST_F(Messages, PostedThenPaintThenTimerAndQuitAfterEarlierPosts) {
  clk::UseManualTime(0);
  HWND w = Top();
  Pump();  // first paint done
  ASSERT_EQ(SetTimer(w, 1, 100, nullptr), 1u);
  clk::Advance(100);
  InvalidateRect(w, nullptr, FALSE);
  PostMessage(w, WM_APP, 1, 0);
  PostMessage(w, WM_APP, 2, 0);
  std::vector<std::pair<UINT, WPARAM>> order;
  MSG m;
  for (int i = 0; i < 4; ++i) {
    ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
    order.emplace_back(m.message, m.message == WM_PAINT ? 0 : m.wParam);
    DispatchMessage(&m);  // DefWindowProc validates on WM_PAINT
  }
  EXPECT_EQ(order, (std::vector<std::pair<UINT, WPARAM>>{
                       {WM_APP, 1}, {WM_APP, 2}, {WM_PAINT, 0}, {WM_TIMER, 1}}));
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));

  PostMessage(w, WM_APP, 3, 0);
  PostQuitMessage(5);
  PostMessage(w, WM_APP, 4, 0);
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 5u);
  ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), TRUE);
  EXPECT_EQ(m.wParam, 4u);
}

TEST_F(Messages, NestedLoopsAllEndOnQuit) {
  bool innerEnded = false;
  HWND w = Make(0, 0, 0, 10, 10, nullptr, 0,
                On([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                  if (msg == WM_APP) {
                    // A modal loop inside a procedure, as a dialog runs one inside WM_COMMAND.
                    MSG m;
                    BOOL r;
                    while ((r = GetMessage(&m, nullptr, 0, 0)) > 0) {
                      if (m.message == WM_APP + 1) PostQuitMessage(0);
                      DispatchMessage(&m);
                    }
                    if (r == 0) PostQuitMessage(0);  // so the enclosing loop ends too
                    innerEnded = true;
                    return 0;
                  }
                  return std::nullopt;
                }));
  PostMessage(w, WM_APP, 0, 0);
  PostMessage(w, WM_APP + 1, 0, 0);
  MSG m;
  int outer = 0;
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    ++outer;
    DispatchMessage(&m);
  }
  EXPECT_TRUE(innerEnded);
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(m.message, WM_QUIT);
}

TEST_F(Messages, KeysBecomeCharactersAndKeyStateFollowsTheQueue) {
  std::int16_t shiftAtA = 0;
  HWND w = Top(0, 0, 50, 50, On([&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
                 if (m == WM_KEYDOWN && wp == 'A') shiftAtA = GetKeyState(VK_SHIFT);
                 return std::nullopt;
               }));
  SetFocus(w);
  Pump();
  Log().Clear();
  using platform::windows::InjectKey;
  for (int vk : {VK_SHIFT, int('A')}) InjectKey(vk, true);
  for (int vk : {int('A'), VK_SHIFT}) InjectKey(vk, false);
  for (int vk : {int('B'), int('7'), VK_RETURN, VK_ESCAPE, VK_TAB, VK_BACK, VK_SPACE, VK_LEFT}) {
    InjectKey(vk, true);
    InjectKey(vk, false);
  }
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);  // not yet taken from the queue
  Pump();
  EXPECT_LT(shiftAtA, 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  std::u16string chars;
  for (const Entry& e : Log().Only({WM_CHAR})) {
    EXPECT_EQ(e.hwnd, w);
    chars.push_back(static_cast<char16_t>(e.wParam));
  }
  EXPECT_EQ(chars, u"Ab7\r\x1B\t\b ");
  const auto aKeys = Log().Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
  ASSERT_GE(aKeys.size(), 5u);
  EXPECT_EQ(aKeys[1].message, WM_KEYDOWN);  // after Shift's own key-down
  EXPECT_EQ(aKeys[2].message, WM_CHAR);
  EXPECT_EQ(aKeys[3].message, WM_KEYUP);
}

int callbackCalls = 0;
HWND callbackWindow = nullptr;
void TimerCallback(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
  if (message == WM_TIMER && id == 3) ++callbackCalls;
  callbackWindow = hwnd;
}

TEST_F(Messages, DispatchingATimerWithACallbackCallsTheCallbackInstead) {
  clk::UseManualTime(0);
  HWND w = Make(0, 0, 0, 10, 10);
  callbackCalls = 0;
  SetTimer(w, 3, 50, TimerCallback);
  clk::Advance(50);
  MSG m;
  ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.lParam, reinterpret_cast<LPARAM>(&TimerCallback));
  DispatchMessage(&m);
  EXPECT_EQ(callbackCalls, 1);
  EXPECT_EQ(callbackWindow, w);
  EXPECT_EQ(Log().Count(w, WM_TIMER), 0);
}

TEST_F(Messages, WaitMessageReturnsWhenAnotherThreadPosts) {
  HWND w = Make(0, 0, 0, 10, 10);
  // This thread counts among the program's, so the post comes only once it is blocked.
  const platform::activity::Membership member = platform::activity::JoinCurrentThread();
  std::thread poster([w] {
    EXPECT_TRUE(Quiet());
    PostMessage(w, WM_APP, 0, 0);
  });
  EXPECT_TRUE(WaitMessage());
  poster.join();
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_APP);
}

}  // namespace
}  // namespace tw_test
