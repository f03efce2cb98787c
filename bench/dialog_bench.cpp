// A full repaint of a 240 x 320 dialog with a dozen controls (the tuner screen's header
// buttons, labels, meter and slider, the Options page's combo box, the About box's text):
// everything invalidated, then UpdateWindow, which paints the dialog and every control
// before it returns. Anchor in the same run: one FillRect over the whole screen through a
// window DC, the least any full repaint can cost. Times in microseconds; the ratio follows.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/windows.h"

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 320;

// The template's bytes, built once: header with 9-point Tahoma, then twelve controls.
class ScreenTemplate {
 public:
  ScreenTemplate() {
    Header();
    Item(0x50010000, 7, 7, 18, 14, 1001, 0x80, u"On");
    Item(0x50010000, 27, 7, 18, 14, 1002, 0x80, u"Off");
    Item(0x50020000, 46, 7, 52, 12, 1003, 0x82, u"Welcome");
    Item(0x50010000, 106, 7, 22, 14, 57665, 0x80, u"Quit");
    Item(0x50020001, 7, 30, 121, 8, 1011, 0x82, u"Version 1.0 Build 2");
    Item(0x50020001, 7, 40, 121, 8, 1012, 0x82, u"www.example.com");
    Item(0x50800000, 36, 111, 92, 8, 1016, 0, u"Progress1", u"msctls_progress32");
    Item(0x50010005, 32, 120, 96, 18, 1017, 0, u"Slider1", u"msctls_trackbar32");
    Item(0x50020002, 7, 111, 25, 8, 1018, 0x82, u"Level:");
    Item(0x50020002, 7, 122, 26, 8, 1019, 0x82, u"Trigger:");
    Item(0x50210102, 7, 150, 110, 30, 1007, 0x85, u"");
    Item(0x50010001, 80, 60, 40, 14, 1, 0x80, u"OK");
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Word(WORD w) {
    bytes_.push_back(static_cast<std::uint8_t>(w));
    bytes_.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  void Dword(DWORD d) {
    Word(static_cast<WORD>(d));
    Word(static_cast<WORD>(d >> 16));
  }
  void Text(const char16_t* s) {
    for (; *s != 0; ++s) Word(*s);
    Word(0);
  }
  void Header() {
    Dword(WS_CHILD | DS_SETFONT);
    Dword(0);
    Word(12);
    for (WORD v : {0, 0, 135, 177}) Word(v);
    for (WORD none : {0, 0, 0}) Word(none);  // no menu, the dialog class, no title
    Word(9);
    Text(u"Tahoma");
  }
  void Item(DWORD style, WORD x, WORD y, WORD cx, WORD cy, WORD id, WORD atom, const char16_t* text,
            const char16_t* className = nullptr) {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    Dword(style);
    Dword(0);
    for (WORD v : {x, y, cx, cy, id}) Word(v);
    if (className != nullptr) {
      Text(className);
    } else {
      Word(0xFFFF);
      Word(atom);
    }
    Text(text);
    Word(0);
    words_.assign((bytes_.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < bytes_.size(); ++i)
      reinterpret_cast<std::uint8_t*>(words_.data())[i] = bytes_[i];
  }

  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint32_t> words_;
};

INT_PTR WhiteDialog(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) {
    return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
  }
  return FALSE;
}

void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

struct Scene {
  Scene() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"TwBenchFrame";
    RegisterClass(&wc);
    frame = CreateWindowEx(0, u"TwBenchFrame", u"", WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                           nullptr, nullptr, nullptr);
    dialog = CreateDialogIndirectParam(nullptr, screen.Get(), frame, WhiteDialog, 0);
    MoveWindow(dialog, 0, 0, kWidth, kHeight, TRUE);
    SendDlgItemMessage(dialog, 1016, PBM_SETPOS, 60, 0);
    SendDlgItemMessage(dialog, 1017, TBM_SETTICFREQ, 10, 0);
    SendDlgItemMessage(dialog, 1017, TBM_SETPOS, TRUE, 30);
    ShowWindow(dialog, SW_SHOW);
    Drain();
  }
  ~Scene() {
    DestroyWindow(frame);
    Drain();
  }
  ScreenTemplate screen;
  HWND frame = nullptr;
  HWND dialog = nullptr;
};

void BM_DialogFullRepaint(benchmark::State& state) {
  Scene scene;
  if (scene.dialog == nullptr || GetDlgItem(scene.dialog, 1) == nullptr) {
    state.SkipWithError("the dialog was not made");
    return;
  }
  for (auto _ : state) {
    InvalidateRect(scene.dialog, nullptr, TRUE);
    UpdateWindow(scene.dialog);
  }
}
BENCHMARK(BM_DialogFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_ScreenFillAnchor(benchmark::State& state) {
  Scene scene;
  RECT all{0, 0, kWidth, kHeight};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  for (auto _ : state) {
    HDC dc = GetDC(scene.dialog);
    FillRect(dc, &all, white);
    ReleaseDC(scene.dialog, dc);
  }
}
BENCHMARK(BM_ScreenFillAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, {{"BM_DialogFullRepaint", "BM_ScreenFillAnchor"}});
}
