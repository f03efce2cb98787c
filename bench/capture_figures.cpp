// Figures of the capture engine on the host's wave input:
//  1. processor time while it runs on the built-in demo for 20 seconds, as a share of one
//     core: the whole process, and the capture side alone (the process less this thread,
//     which only waits for messages);
//  2. the delay from a buffer's completion to its posted reading arriving at the window,
//     median and worst of 200 buffers from the scripted test source.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "capture/capture_engine.h"
#include "host/wavein.h"
#include "platform/wavein.h"
#include "platform/windows.h"

namespace {

double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

HWND MakeWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"TwCaptureFigures";
  RegisterClass(&wc);
  return CreateWindowEx(0, u"TwCaptureFigures", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                        nullptr);
}

void ProcessorShareOnDemo(HWND window, double seconds) {
  setenv("TONEWISE_AUDIO", "demo", 1);
  CaptureEngine engine;
  const double process0 = ProcessCpuSeconds(), thread0 = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  engine.Start(window, WM_CAPTURE_ENDED);
  SetTimer(window, 1, static_cast<UINT>(seconds * 1000), nullptr);
  int readings = 0;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_CAPTURE_READING) ++readings;
    if (msg.message == WM_TIMER) break;
  }
  KillTimer(window, 1);
  engine.Stop();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double process = ProcessCpuSeconds() - process0;
  const double thread = ThreadCpuSeconds() - thread0;
  std::printf("demo input, %.1f s: %d readings\n", wall, readings);
  std::printf("  whole process:  %.3f s of processor = %.2f %% of one core\n", process,
              100 * process / wall);
  std::printf("  capture side:   %.3f s of processor = %.2f %% of one core\n", process - thread,
              100 * (process - thread) / wall);
}

void CompletionToReadingDelay(HWND window, int count) {
  auto source = platform::wavein::UseTestSource();
  std::vector<std::uint8_t> tone(2000);
  for (int n = 0; n < 2000; ++n) {
    tone[n] = static_cast<std::uint8_t>(
        std::floor(127.5 + 50 * std::sin(2 * 3.14159265358979 * 196.0 * n / 8000.0) + 0.5));
  }
  source->Fill(tone);
  CaptureEngine engine;
  engine.Start(window, WM_CAPTURE_ENDED);
  source->WaitForRecording(10);
  std::vector<double> delays;
  MSG msg;
  for (int i = 0; i < count; ++i) {
    const auto completed = std::chrono::steady_clock::now();
    source->CompleteNext();
    for (;;) {
      GetMessage(&msg, nullptr, 0, 0);
      if (msg.message == WM_CAPTURE_READING) break;
    }
    delays.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - completed)
            .count());
  }
  engine.Stop();
  std::sort(delays.begin(), delays.end());
  std::printf("buffer completion to posted reading, %d buffers: median %.0f us, worst %.0f us\n",
              count, delays[delays.size() / 2], delays.back());
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  HWND window = MakeWindow();
  ProcessorShareOnDemo(window, seconds);
  CompletionToReadingDelay(window, 200);
  DestroyWindow(window);
  return 0;
}
