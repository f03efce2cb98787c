/*
 * Gives the shell tests a window class whose procedure logs each message and then lets a
 * per-window handler answer it, falling back to DefWindowProc. Log and handlers live in one
 * process-wide recorder behind a mutex, because windows may belong to other threads. SetUp fixes
 * time and screen size before it starts the shell and then empties the log, so a test sees only
 * its own messages. TearDown undoes this in an order that keeps handlers from running once the
 * test's locals are gone.
 */
#include "shell_test_support.h"

#include <map>
#include <mutex>

#include "host/shell.h"
#include "host/windows.h"

namespace shell_test {

namespace {

struct Recorder {
  std::mutex mutex;
  std::vector<Entry> log;
  std::map<HWND, Handler> handlers;
};

Recorder& Rec() {
  static Recorder r;
  return r;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The handler is copied under the lock and called after its release. A handler may send messages
  // that re-enter this procedure, and the mutex is not recursive, so calling it with the lock held
  // could deadlock.
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(Rec().mutex);
    Rec().log.push_back(Entry{hwnd, message, wParam, lParam});
    // The creation parameter points at Make's own argument, which lives only until CreateWindowEx
    // returns, so the function is copied into the map here. A null pointer or an empty function
    // leaves the window with default handling.
    if (message == WM_CREATE) {
      auto* h = static_cast<Handler*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
      if (h != nullptr && *h) Rec().handlers[hwnd] = *h;
    }
    auto it = Rec().handlers.find(hwnd);
    if (it != Rec().handlers.end()) handler = it->second;
  }
  if (handler) {
    if (auto r = handler(hwnd, message, wParam, lParam)) return *r;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x5000}); }

void RegisterClassOnce() {
  // A class name can be registered only once per instance, so the static runs this for the first
  // test and later tests reuse the result.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = TestInstance();
    wc.hbrBackground = nullptr;
    wc.lpszClassName = u"TwShellTestWindow";
    return RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
}

}  // namespace

void ShellTest::SetUp() {
  RegisterClassOnce();
  platform::clock::UseManualTime(0);
  ASSERT_TRUE(platform::windows::SetScreenSize(240, 320));
  ASSERT_TRUE(platform::shell::Start());
  Pump();
  ClearLog();
}

void ShellTest::TearDown() {
  // Handlers may hold the test's locals, which are gone by now.
  {
    std::lock_guard<std::mutex> lock(Rec().mutex);
    Rec().handlers.clear();
  }
  // Newest first, so children go before the parents made earlier. IsWindow skips windows that the
  // test has already destroyed or that went with their parent.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    if (IsWindow(*it)) DestroyWindow(*it);
  }
  platform::shell::Stop();
  platform::shell::SetClockOverride(-1);
  ReleaseCapture();
  MSG m;
  // Leftover messages are removed without being dispatched, so they cannot reach the next test.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::windows::SetScreenSize(240, 320);
  platform::clock::UseRealTime();
  std::lock_guard<std::mutex> lock(Rec().mutex);
  Rec().handlers.clear();
  Rec().log.clear();
}

HWND ShellTest::Make(DWORD style, RECT at, HWND parent, const char16_t* title, Handler handler) {
  HWND hwnd =
      CreateWindowEx(0, u"TwShellTestWindow", title, style, at.left, at.top, at.right - at.left,
                     at.bottom - at.top, parent, nullptr, TestInstance(), &handler);
  if (hwnd != nullptr) made_.push_back(hwnd);
  return hwnd;
}

void ShellTest::Pump() {
  MSG m;
  // The limit ends the loop if a window keeps producing messages, for example by never validating
  // its paint area. WM_QUIT is dropped so that what is queued behind it still gets handled.
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

void ShellTest::Tap(int x, int y) {
  platform::windows::InjectMouse(platform::windows::MouseKind::Down, x, y);
  platform::windows::InjectMouse(platform::windows::MouseKind::Up, x, y);
  Pump();
}

std::vector<Entry> ShellTest::Received(HWND hwnd, UINT message) const {
  std::lock_guard<std::mutex> lock(Rec().mutex);
  std::vector<Entry> out;
  for (const Entry& e : Rec().log) {
    if (e.hwnd == hwnd && e.message == message) out.push_back(e);
  }
  return out;
}

void ShellTest::ClearLog() {
  std::lock_guard<std::mutex> lock(Rec().mutex);
  Rec().log.clear();
}

RECT ShellTest::WindowRect(HWND hwnd) {
  // If GetWindowRect fills in nothing, these edges match no rectangle a test expects.
  RECT r{-1, -1, -1, -1};
  GetWindowRect(hwnd, &r);
  return r;
}

int ShellTest::InkIn(const platform::Surface& s, RECT area, std::uint32_t background) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      // The top byte is masked off, so only the colour counts. The area's right and bottom edges
      // are exclusive.
      if ((s.At(x, y) & 0xFFFFFF) != background) ++n;
    }
  }
  return n;
}

bool ShellTest::SameArea(const platform::Surface& a, const platform::Surface& b, RECT area) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if ((a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF)) return false;
    }
  }
  return true;
}

}  // namespace shell_test
