// Posting, sending, retrieving, translating and dispatching messages; timers.
#include <functional>

#include "messaging.h"
#include "platform/windows.h"
#include "thread_queue.h"
#include "window_system.h"

using namespace platform::windows;

namespace {

bool InRange(UINT message, UINT low, UINT high) {
  // Both bounds 0 mean no filter; otherwise both ends count, so 10 to 20 admits 20.
  return (low == 0 && high == 0) || (message >= low && message <= high);
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = static_cast<DWORD>(platform::clock::Now());
  m.pt = Sys().input.stylus;
  return m;
}

// The first window of this thread that needs painting, parents before children.
Window* FindPaintable(ThreadQueue& q, HWND filter) {
  if (filter != nullptr) {
    // With a filter just that window is looked at, not its children.
    auto w = Sys().tree.Find(filter);
    return (w && !w->destroying && !w->update.Empty() && WindowTree::IsVisible(*w)) ? w.get()
                                                                                    : nullptr;
  }
  Window* found = nullptr;
  std::function<void(Window&)> visit = [&](Window& w) {
    // A hidden or dying window ends the walk there, so its children are not painted either.
    if (found != nullptr || !w.VisibleFlag() || w.destroying) return;
    // A window of another thread is passed over but its children are still visited, since they may
    // belong to this one.
    if (w.queue.get() == &q && !w.update.Empty()) {
      found = &w;
      return;
    }
    for (const auto& c : w.children) visit(*c);
  };
  for (const auto& top : Sys().tree.TopLevels()) visit(*top);
  return found;
}

// The thread's own view of the keys and the stylus button follows the messages it takes.
void NoteInput(ThreadQueue& q, const MSG& m) {
  // Runs only for messages taken out of the queue, so GetKeyState answers as of the last message
  // taken, not the keys' present state.
  if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
    q.NoteKey(static_cast<int>(m.wParam), m.message == WM_KEYDOWN);
  } else if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP) {
    q.NoteKey(VK_LBUTTON, m.message == WM_LBUTTONDOWN);
  }
}

enum class Fetched { Message, Nothing, BadFilter };

// One retrieval step, in the order the program relies on: messages sent from other
// threads (handled here), then posted messages and input, then WM_PAINT, then WM_TIMER.
Fetched Fetch(Lock& lock, ThreadQueue& q, MSG* out, HWND filter, UINT low, UINT high, bool remove) {
  // This releases the lock around procedures, which may destroy windows, so the filter is looked
  // up only afterwards.
  HandleIncoming(lock, q);
  if (filter != nullptr) {
    auto w = Sys().tree.Find(filter);
    if (!w || w->queue.get() != &q) return Fetched::BadFilter;
  }
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    // WM_QUIT gets past both filters, so a filtered loop still ends.
    const bool quit = it->message == WM_QUIT;
    if (!quit && ((filter != nullptr && it->hwnd != filter) || !InRange(it->message, low, high))) {
      continue;
    }
    *out = *it;
    if (remove) {
      q.posted.erase(it);
      NoteInput(q, *out);
    }
    return Fetched::Message;
  }
  if (InRange(WM_PAINT, low, high)) {
    // WM_PAINT is made here from the update region rather than stored, so it comes back on each
    // retrieval until BeginPaint or ValidateRect clears the region; `remove` makes no difference.
    if (Window* w = FindPaintable(q, filter)) {
      *out = MakeMsg(w->handle, WM_PAINT, 0, 0);
      return Fetched::Message;
    }
  }
  if (InRange(WM_TIMER, low, high)) {
    const platform::clock::Millis now = platform::clock::Now();
    if (Timer* t = q.timers.Due(now, filter)) {
      *out = MakeMsg(t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->callback));
      // A peek leaves the timer unmarked, so it can be reported again.
      if (remove) TimerList::Fired(*t, now);
      return Fetched::Message;
    }
  }
  return Fetched::Nothing;
}

void WaitForMore(Lock& lock, ThreadQueue& q, HWND filter, UINT low, UINT high) {
  // Read under the lock still held since Fetch found nothing, so a wake-up from then on changes
  // the number and cannot be missed.
  const std::uint64_t seen = q.generation;
  // Without WM_TIMER in the range, -1 means no time limit; otherwise the wait ends when the next
  // timer is due and the caller fetches again.
  const platform::clock::Millis deadline =
      InRange(WM_TIMER, low, high) ? q.timers.NextDue(filter) : -1;
  platform::clock::WaitUntil(q.wake, lock, deadline, [&] { return q.generation != seen; });
}

// The character a key makes: letters follow Shift (Ctrl gives control codes), digits,
// space, Enter, Escape, Tab and Backspace.
WCHAR CharacterFor(int vk, bool shift, bool control) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl+C gives 67 - 65 + 1 = 3. Without Ctrl, C gives 67 with Shift and 67 - 65 + 97 = 99
    // without.
    if (control) return static_cast<WCHAR>(vk - 'A' + 1);
    return static_cast<WCHAR>(shift ? vk : vk - 'A' + 'a');
  }
  // Ctrl with anything but a letter makes no character, and TranslateMessage then queues nothing.
  if (control) return 0;
  if (vk >= '0' && vk <= '9') return static_cast<WCHAR>(vk);
  switch (vk) {
    case VK_SPACE:
      return u' ';
    case VK_RETURN:
      return 0x0D;
    case VK_ESCAPE:
      return 0x1B;
    case VK_TAB:
      return 0x09;
    case VK_BACK:
      return 0x08;
    default:
      return 0;
  }
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::function<bool(HWND, UINT, WPARAM, LPARAM)> remote;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    const MSG m = MakeMsg(hwnd, message, wParam, lParam);
    if (hwnd == nullptr) return CurrentQueue()->Post(m) ? TRUE : FALSE;
    if (auto w = Sys().tree.Find(hwnd)) return w->queue->Post(m) ? TRUE : FALSE;
    remote = Sys().hooks.remote.post;
  }
  // The hook was copied under the lock and runs without it, so it can call back into these
  // functions.
  return (remote && remote(hwnd, message, wParam, lParam)) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendTo(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(Sys().mutex);
  q->PostQuit(exitCode);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  // The result has three values despite BOOL: -1 stands for a null msg or a filter window that is
  // unknown or another thread's, so a loop testing for nonzero would carry on after an error.
  if (msg == nullptr) return -1;
  auto q = CurrentQueue();
  Lock lock(Sys().mutex);
  for (;;) {
    switch (Fetch(lock, *q, msg, hwnd, filterMin, filterMax, true)) {
      case Fetched::Message:
        return msg->message == WM_QUIT ? FALSE : TRUE;
      case Fetched::BadFilter:
        return -1;
      case Fetched::Nothing:
        break;
    }
    WaitForMore(lock, *q, hwnd, filterMin, filterMax);
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr) return FALSE;
  auto q = CurrentQueue();
  Lock lock(Sys().mutex);
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  // Does not wait, but Fetch still runs procedures for messages sent by other threads.
  return Fetch(lock, *q, msg, hwnd, filterMin, filterMax, remove) == Fetched::Message ? TRUE
                                                                                      : FALSE;
}

BOOL WaitMessage() {
  auto q = CurrentQueue();
  Lock lock(Sys().mutex);
  for (;;) {
    MSG ignored;
    // Fetched without removal, so the message is still there for the next GetMessage.
    if (Fetch(lock, *q, &ignored, nullptr, 0, 0, false) == Fetched::Message) return TRUE;
    WaitForMore(lock, *q, nullptr, 0, 0);
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(Sys().mutex);
  // Uses the key state noted as messages were taken, so Shift counts as held once its WM_KEYDOWN
  // has been taken.
  const WCHAR c =
      CharacterFor(static_cast<int>(msg->wParam), q->keysDown[VK_SHIFT], q->keysDown[VK_CONTROL]);
  if (c == 0) return FALSE;
  // Ahead of everything queued, so the character comes before the key's release.
  MSG ch = *msg;
  ch.message = WM_CHAR;
  ch.wParam = c;
  q->posted.push_front(ch);
  q->Wake();
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (msg == nullptr) return 0;
  auto q = CurrentQueue();
  std::shared_ptr<Window> w;
  TIMERPROC callback = nullptr;
  {
    std::lock_guard<std::mutex> lock(Sys().mutex);
    if (msg->message == WM_TIMER && msg->lParam != 0) {
      // Only a callback this thread's timer really has is called.
      const Timer* t = q->timers.Get(msg->hwnd, msg->wParam);
      if (t == nullptr || reinterpret_cast<LPARAM>(t->callback) != msg->lParam) return 0;
      callback = t->callback;
    } else {
      w = Sys().tree.Find(msg->hwnd);
      if (!w || w->queue != q) return 0;
    }
  }
  if (callback != nullptr) {
    // Called with the lock released, so the callback can use KillTimer or SetTimer.
    callback(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(platform::clock::Now()));
    return 0;
  }
  return CallProcedure(w, msg->message, msg->wParam, msg->lParam);
}

std::int16_t GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lock(Sys().mutex);
  // 0x8000 sets the sign bit, so a held key reads as negative.
  return q->keysDown[static_cast<std::size_t>(virtualKey)] ? static_cast<std::int16_t>(0x8000)
                                                           : static_cast<std::int16_t>(0);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
  if (hwnd == nullptr) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(Sys().mutex);
    const UINT_PTR made = q->timers.Set(nullptr, id, elapseMs, callback, platform::clock::Now());
    q->Wake();
    return made;
  }
  // 0 is the failure result, so it cannot name a window's timer.
  if (id == 0) return 0;
  std::lock_guard<std::mutex> lock(Sys().mutex);
  auto w = Sys().tree.Find(hwnd);
  if (!w || w->destroying) return 0;
  w->queue->timers.Set(hwnd, id, elapseMs, callback, platform::clock::Now());
  // A thread already waiting chose its deadline without this timer; waking it makes it work out a
  // new one.
  w->queue->Wake();
  return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (hwnd == nullptr) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lock(Sys().mutex);
    return q->timers.Kill(nullptr, id) ? TRUE : FALSE;
  }
  std::lock_guard<std::mutex> lock(Sys().mutex);
  // The timer sits in the window's queue, whichever thread calls.
  auto w = Sys().tree.Find(hwnd);
  return (w && w->queue->timers.Kill(hwnd, id)) ? TRUE : FALSE;
}
