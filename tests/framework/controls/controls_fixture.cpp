/*
 * Builds the window tree that the control tests run in and reads results back from the screen
 * rather than from the controls. SetUp fixes the screen size, gives the application object its
 * instance and shows a white parent; Make hangs children under it, Pump delivers their messages,
 * and the pixel helpers sample a snapshot. A test has to pump before it samples, because
 * invalidating only marks an area for a later WM_PAINT.
 */
#include "controls_fixture.h"

#include "host/windows.h"
#include "platform/resources.h"

namespace controls_test {

namespace {

const WCHAR* kParentClass = u"TwControlsParent";

// White dialog-like parent: statics are drawn on white, as the program's dialogs do.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  return DefWindowProc(hwnd, message, wParam, lParam);
}

bool RegisterParentClass() {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kParentClass;
    return RegisterClass(&wc) != 0;
  }();
  return registered;
}

}  // namespace

void ControlsTest::SetUp() {
  ASSERT_TRUE(platform::windows::SetScreenSize(240, 320));
  // A writable array with static lifetime, so a pointer to it stays valid after SetUp returns.
  static WCHAR commandLine[] = u"";
  app.SetStartValues(GetModuleHandle(nullptr), commandLine, SW_SHOW);
  ASSERT_TRUE(RegisterParentClass());
  parent = CreateWindowEx(0, kParentClass, u"", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                          GetModuleHandle(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  Pump();
}

void ControlsTest::TearDown() {
  // Windows go before the objects bound to them (fixture members and test locals that
  // outlive the test body are destroyed after this).
  if (parent != nullptr) DestroyWindow(parent);
  MSG m;
  // Messages left in the queue would reach the next test on this thread. They are dropped without
  // dispatching, as their windows are gone.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
  }
}

HWND ControlsTest::MakeDialog() { return Make(kParentClass, u"", 0, 0, 0, 240, 320, 0); }

HWND ControlsTest::Make(const WCHAR* className, const WCHAR* text, DWORD style, int x, int y,
                        int width, int height, int id, HWND within) {
  HWND owner = within != nullptr ? within : parent;
  // For a child window the menu argument carries the control id, widened to pointer size first.
  return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                        owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandle(nullptr), nullptr);
}

void ControlsTest::Pump() {
  MSG m;
  // The limit ends the loop if a window never validates its update region, since WM_PAINT would
  // then keep coming forever.
  for (int guard = 0; guard < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

std::uint32_t ControlsTest::Pixel(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  const platform::Surface screen = platform::windows::SnapshotScreen();
  // The top byte is masked off so that the value compares equal to the 0x00RRGGBB constants.
  return screen.At(p.x, p.y) & 0xFFFFFF;
}

template <class Test>
int CountWhere(HWND window, Test test) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const platform::Surface screen = platform::windows::SnapshotScreen();
  int n = 0;
  // A client rectangle starts at 0, 0, so bottom and right are its height and width.
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      if (test(screen.At(origin.x + x, origin.y + y) & 0xFFFFFF)) ++n;
    }
  }
  return n;
}

int ControlsTest::CountPixels(HWND window, std::uint32_t colour) {
  return CountWhere(window, [colour](std::uint32_t p) { return p == colour; });
}

int ControlsTest::CountInk(HWND window) {
  return CountWhere(window, [](std::uint32_t p) { return p != kWhite; });
}

RECT ControlsTest::RectInParent(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  RECT p{};
  GetWindowRect(GetParent(window), &p);
  // Both rectangles are in screen coordinates. Subtracting the parent's outer corner gives client
  // coordinates as long as the parent has no frame.
  return RECT{r.left - p.left, r.top - p.top, r.right - p.left, r.bottom - p.top};
}

// Nothing is invalidated here, so the colour stays until the window really repaints; that lets a
// test tell fresh pixels from old ones.
void ControlsTest::Smear(HWND window, COLORREF colour) {
  HDC dc = GetDC(window);
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  ReleaseDC(window, dc);
}

}  // namespace controls_test
