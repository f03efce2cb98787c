/*
 * Logs the messages of test windows and lets a per-window handler answer them before DefWindowProc
 * does. The Behaviour pointer travels as the creation parameter and is stored in the window's user
 * data at WM_CREATE; messages that arrive earlier are logged but get default handling. The fixture
 * keeps the windows and behaviours a test makes and takes them down in TearDown.
 */
#include "window_test_support.h"

#include "host/windows.h"

namespace tw_test {

MessageLog& Log() {
  static MessageLog log;
  return log;
}

LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().Add(Entry{hwnd, message, wParam, lParam, std::this_thread::get_id()});
  auto* b = reinterpret_cast<Behaviour*>(GetWindowLong(hwnd, GWL_USERDATA));
  if (b == nullptr && message == WM_CREATE) {
    b = static_cast<Behaviour*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    if (b != nullptr) SetWindowLong(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(b));
  }
  if (b != nullptr && b->handler) {
    if (auto r = b->handler(hwnd, message, wParam, lParam)) return *r;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterTestClass() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = TestInstance();
    wc.cbWndExtra = 12;
    wc.lpszClassName = TestClass();
    return RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
}

void WindowTest::SetUp() {
  RegisterTestClass();
  Log().Clear();
}

void WindowTest::TearDown() {
  // Messages sent during destruction would otherwise run handlers whose captured test locals are
  // already gone.
  for (auto& b : behaviours_) b->handler = nullptr;
  // Newest first, so children go before their parents; a test may have destroyed some itself.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    if (IsWindow(*it)) DestroyWindow(*it);
  }
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  platform::clock::UseRealTime();
  platform::windows::SetHostFocus(true);
  ReleaseCapture();
  Log().Clear();
}

HWND WindowTest::Make(DWORD style, int x, int y, int w, int h, HWND parent, int id,
                      Behaviour* behaviour, const char16_t* title) {
  HWND hwnd = CreateWindowEx(0, TestClass(), title, style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                             TestInstance(), behaviour);
  if (hwnd != nullptr) made_.push_back(hwnd);
  return hwnd;
}

void WindowTest::Pump() {
  MSG m;
  // The bound ends the loop when a window never validates and its WM_PAINT keeps coming.
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

}  // namespace tw_test
