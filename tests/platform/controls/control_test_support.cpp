/*
 * Drives controls with injected stylus and key input and judges them by the notices their parent
 * receives and by the pixels on the screen. SetUp publishes the running test in current_, through
 * which the static ParentProc reaches notices_ and staticBrush_. The input helpers turn client
 * points into screen points, inject, then pump, so the control has reacted when they return. The
 * pixel helpers only take a snapshot: after a change made by SendMessage a test must call Pump
 * first, or it reads the old picture.
 */
#include "control_test_support.h"

#include "host/windows.h"

namespace tw_test {

// Set from SetUp to TearDown and null otherwise, which ParentProc checks because its window can
// get messages without a test.
ControlTest* ControlTest::current_ = nullptr;

namespace {

const WCHAR* kParentClass = u"TwControlsTestParent";

// The static initializer runs once per process, so later tests reuse the class instead of failing
// to register it twice. Later calls ignore proc and just check the stored result.
void RegisterParentClass(WNDPROC proc) {
  static const bool registered = [proc] {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kParentClass;
    return RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
}

}  // namespace

LRESULT ControlTest::ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlTest* test = current_;
  switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (test != nullptr) test->notices_.push_back(Notice{message, wParam, lParam});
      return 0;
    case WM_DRAWITEM:
      if (test != nullptr) {
        // The structure belongs to the sender and is read during the call, so the notice keeps
        // copies: the control type as wParam and the control's window as lParam.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        test->notices_.push_back(
            Notice{message, item->CtlType, reinterpret_cast<LPARAM>(item->hwndItem)});
      }
      return TRUE;
    case WM_CTLCOLORSTATIC:
      return test != nullptr ? reinterpret_cast<LRESULT>(test->staticBrush_) : 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

void ControlTest::SetUp() {
  current_ = this;
  RegisterParentClass(ParentProc);
  // A null window gives the whole screen. Painting it white wipes what an earlier test left, so
  // CountInk starts from no dark pixels.
  HDC screen = GetDC(nullptr);
  RECT all{0, 0, 240, 320};
  FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(nullptr, screen);
  parent_ = CreateWindowEx(0, kParentClass, u"", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(parent_, nullptr);
  Pump();
}

void ControlTest::TearDown() {
  // Takes the child controls with it. current_ is still set, so notices sent while they go land in
  // a live object.
  DestroyWindow(parent_);
  MSG m;
  // Removes leftover messages without dispatching them, so the next test does not receive them.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
  // Frees a capture that a test left held by stopping between Down and Up.
  ReleaseCapture();
  current_ = nullptr;
}

HWND ControlTest::Make(const WCHAR* className, const WCHAR* text, DWORD style, int x, int y, int w,
                       int h, int id) {
  // For a child window the menu argument carries the control id, which comes back in the low word
  // of WM_COMMAND.
  return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

void ControlTest::Pump() {
  MSG m;
  // The limit ends the loop for a control that keeps invalidating itself, which would otherwise
  // produce paint messages forever.
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    // Makes WM_CHAR out of key presses; without it Key would type nothing into an edit field.
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

POINT ControlTest::ScreenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

std::uint32_t ControlTest::Pixel(HWND hwnd, int x, int y) {
  const POINT p = ScreenPoint(hwnd, x, y);
  const platform::Surface screen = platform::windows::SnapshotScreen();
  return screen.At(p.x, p.y) & 0xFFFFFF;
}

namespace {

// Takes one snapshot for the whole count, so the pixels belong to the same moment. The part is in
// client coordinates, right and bottom excluded, and test sees colours without their top byte.
template <class Test>
int CountWhere(HWND hwnd, const RECT& part, Test test) {
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  const platform::Surface screen = platform::windows::SnapshotScreen();
  int n = 0;
  for (int y = part.top; y < part.bottom; ++y) {
    for (int x = part.left; x < part.right; ++x) {
      n += test(screen.At(origin.x + x, origin.y + y) & 0xFFFFFF) ? 1 : 0;
    }
  }
  return n;
}

RECT ClientOf(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return client;
}

// One channel at 0x80 is enough to fail: 0x000080, the progress bar's fill, is not ink, while
// black is.
bool Dark(std::uint32_t p) {
  return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
}

}  // namespace

int ControlTest::CountPixels(HWND hwnd, std::uint32_t colour) {
  return CountWhere(hwnd, ClientOf(hwnd), [colour](std::uint32_t p) { return p == colour; });
}

int ControlTest::CountInk(HWND hwnd) { return CountWhere(hwnd, ClientOf(hwnd), Dark); }

int ControlTest::CountInk(HWND hwnd, const RECT& part) { return CountWhere(hwnd, part, Dark); }

std::vector<std::uint32_t> ControlTest::Row(HWND hwnd, int y) {
  const RECT client = ClientOf(hwnd);
  // Only the row's left end is converted; the others follow by adding x, so an index in the result
  // is a client x.
  POINT origin{0, y};
  ClientToScreen(hwnd, &origin);
  const platform::Surface screen = platform::windows::SnapshotScreen();
  std::vector<std::uint32_t> row;
  for (int x = 0; x < client.right; ++x)
    row.push_back(screen.At(origin.x + x, origin.y) & 0xFFFFFF);
  return row;
}

void ControlTest::Down(HWND hwnd, int x, int y) {
  const POINT p = ScreenPoint(hwnd, x, y);
  platform::windows::InjectMouse(platform::windows::MouseKind::Down, p.x, p.y);
  Pump();
}

// The point may lie outside the window, as when a held thumb is dragged past the end of its
// control.
void ControlTest::Move(HWND hwnd, int x, int y) {
  const POINT p = ScreenPoint(hwnd, x, y);
  platform::windows::InjectMouse(platform::windows::MouseKind::Move, p.x, p.y);
  Pump();
}

void ControlTest::Up(HWND hwnd, int x, int y) {
  const POINT p = ScreenPoint(hwnd, x, y);
  platform::windows::InjectMouse(platform::windows::MouseKind::Up, p.x, p.y);
  Pump();
}

void ControlTest::Key(int vk) {
  // Pumped before the release is injected, so the press and its character are handled while the
  // key is still down.
  platform::windows::InjectKey(vk, true);
  Pump();
  platform::windows::InjectKey(vk, false);
  Pump();
}

std::vector<Notice> ControlTest::Received(UINT message) const {
  std::vector<Notice> out;
  for (const Notice& n : notices_) {
    if (n.message == message) out.push_back(n);
  }
  return out;
}

}  // namespace tw_test
