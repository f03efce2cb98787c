// A header repaint as the tuner screen does it: the title (text in the title font on
// white), the line under it and the three picture buttons, all invalidated with erase and
// then painted by the message loop. Anchor in the same run: one FillRect over the header's
// 240 x 25 pixels through a window DC, the least any header repaint can cost. Times in
// microseconds; the ratio follows the table.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include "controls_test_ids.h"
#include "framework/application.h"
#include "framework/drawing_resources.h"
#include "framework/header_bar.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;
constexpr int kHeaderHeight = 25;

void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

LRESULT WhiteParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The tuner screen's header: label 1003 and the Quit, On and Off buttons.
struct HeaderScene {
  HeaderScene() {
    static WCHAR commandLine[] = u"";
    app.SetStartValues(GetModuleHandle(nullptr), commandLine, SW_SHOW);
    font.Create(13, FontHandle::kBold);
    SetTitleFont(&font);
    WNDCLASS wc{};
    wc.lpfnWndProc = WhiteParent;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"TwBenchScreen";
    RegisterClass(&wc);
    screen = CreateWindowEx(0, u"TwBenchScreen", u"", WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                            nullptr, GetModuleHandle(nullptr), nullptr);
    label = Child(WC_STATIC, u"Welcome", 0, 1003);
    quit = Child(WC_BUTTON, u"Quit", BS_PUSHBUTTON, 57665);
    on = Child(WC_BUTTON, u"On", BS_PUSHBUTTON, 1001);
    off = Child(WC_BUTTON, u"Off", BS_PUSHBUTTON, 1002);
    attached = header.Attach(label, quit, IDB_STRIP2, 18, on, IDB_STRIP3, 18, off, IDB_STRIP4, 18);
    header.Layout(kWidth);
    Drain();
  }
  ~HeaderScene() {
    DestroyWindow(screen);
    Drain();
    SetTitleFont(nullptr);
  }
  HWND Child(const WCHAR* className, const WCHAR* text, DWORD style, int id) {
    return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, 100, 60, 16,
                          screen, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandle(nullptr), nullptr);
  }
  bool Ready() const {
    return attached && header.Line().Handle() != nullptr && header.First().Handle() != nullptr;
  }

  Application app;
  FontHandle font;
  ThreeButtonHeader header;  // outlives the windows: they are destroyed first
  HWND screen = nullptr;
  HWND label = nullptr;
  HWND quit = nullptr;
  HWND on = nullptr;
  HWND off = nullptr;
  bool attached = false;
};

void BM_HeaderRepaint(benchmark::State& state) {
  HeaderScene scene;
  if (!scene.Ready()) {
    state.SkipWithError("the header was not made");
    return;
  }
  const HWND parts[] = {scene.label, scene.header.Line().Handle(), scene.quit, scene.on, scene.off};
  for (auto _ : state) {
    for (HWND part : parts) InvalidateRect(part, nullptr, TRUE);
    Drain();
  }
}
BENCHMARK(BM_HeaderRepaint)->Unit(benchmark::kMicrosecond);

void BM_HeaderFillAnchor(benchmark::State& state) {
  HeaderScene scene;
  const RECT header{0, 0, kWidth, kHeaderHeight};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  for (auto _ : state) {
    HDC dc = GetDC(scene.screen);
    FillRect(dc, &header, white);
    ReleaseDC(scene.screen, dc);
  }
}
BENCHMARK(BM_HeaderFillAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_HeaderRepaint", "BM_HeaderFillAnchor"}});
}
