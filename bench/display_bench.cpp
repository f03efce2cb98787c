// The tuner display's two hot paths on a 226 x 121 control with the real artwork:
// - one animation tick at its most expensive: the input indicator drawn and the needle
//   moved far enough that three segments light and three dim, each into the back buffer and
//   onto the window (the target swaps ends every tick, so the needle never settles; the
//   reading that re-arms the indicator rounds to the shown hundredth and does nothing else);
// - one ShowFrequency that changes the note (A4 and A sharp 4 in turn): both numbers and
//   the note drawn.
// Anchor in the same run: one BitBlt of the whole back buffer onto the window through a
// window DC, what a repaint of the control costs. Times in microseconds; ratios follow.
#include <benchmark/benchmark.h>

#include "ratio_reporter.h"

#include <optional>

#include "display/tuner_display.h"
#include "framework/application.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace {

constexpr int kWidth = 226;
constexpr int kHeight = 121;

void Drain() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// A screen with the display control on it, bound and laid out as the tuner screen does.
struct DisplayScene {
  DisplayScene() {
    static WCHAR commandLine[] = u"";
    app.SetStartValues(GetModuleHandle(nullptr), commandLine, SW_SHOW);
    display.emplace();
    display->Register();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = GetModuleHandle(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = u"TwBenchScreen";
    RegisterClass(&wc);
    screen = CreateWindowEx(0, u"TwBenchScreen", u"", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                            GetModuleHandle(nullptr), nullptr);
    control = CreateWindowEx(0, u"TwTunerDisplay", u"", WS_CHILD | WS_VISIBLE, 7, 60, kWidth,
                             kHeight, screen, nullptr, GetModuleHandle(nullptr), nullptr);
    attached = display->Attach(control);
    MoveWindow(control, 7, 60, kWidth, kHeight, TRUE);
    Drain();
  }
  ~DisplayScene() {
    DestroyWindow(screen);
    Drain();
    display.reset();
  }
  bool Ready() const { return attached && display->BackBuffer().Bitmap() != nullptr; }

  Application app;
  std::optional<TunerDisplay> display;  // made after the application knows its instance
  HWND screen = nullptr;
  HWND control = nullptr;
  bool attached = false;
};

void BM_AnimationTick(benchmark::State& state) {
  DisplayScene scene;
  if (!scene.Ready()) {
    state.SkipWithError("the display was not made");
    return;
  }
  TunerDisplay& display = *scene.display;
  display.ShowFrequency(440.0);  // Track, timer running
  double end = 0.5;
  for (auto _ : state) {
    display.ShowFrequency(440.0);  // same hundredth: re-arms the indicator only
    display.SetDeviation(end);     // timer running: sets the target only
    display.OnTimerTick();
    end = -end;
  }
  if (display.Mode() != DisplayMode::Track) state.SkipWithError("the needle settled");
}
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMicrosecond);

void BM_ShowFrequencyNoteChange(benchmark::State& state) {
  DisplayScene scene;
  if (!scene.Ready()) {
    state.SkipWithError("the display was not made");
    return;
  }
  TunerDisplay& display = *scene.display;
  double hz = 440.0;
  for (auto _ : state) {
    display.ShowFrequency(hz);
    hz = hz == 440.0 ? 466.16 : 440.0;
  }
}
BENCHMARK(BM_ShowFrequencyNoteChange)->Unit(benchmark::kMicrosecond);

void BM_WholeBufferBlitAnchor(benchmark::State& state) {
  DisplayScene scene;
  if (!scene.Ready()) {
    state.SkipWithError("the display was not made");
    return;
  }
  const HDC buffer = scene.display->BackBuffer().Handle();
  for (auto _ : state) {
    HDC dc = GetDC(scene.control);
    BitBlt(dc, 0, 0, kWidth, kHeight, buffer, 0, 0, SRCCOPY);
    ReleaseDC(scene.control, dc);
  }
}
BENCHMARK(BM_WholeBufferBlitAnchor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_AnimationTick", "BM_WholeBufferBlitAnchor"},
                               {"BM_ShowFrequencyNoteChange", "BM_WholeBufferBlitAnchor"}});
}
