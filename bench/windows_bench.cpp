// What a message costs: a posted round trip between two threads (the capture thread's
// readings reach the screen this way), a send to another thread, and a direct send on the
// same thread as the yardstick in the same run. After the table: the processor time a
// thread blocked in GetMessage for two seconds used, which must be about zero.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

#include "platform/windows.h"

namespace {

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kPong = WM_APP + 2;
constexpr UINT kStop = WM_APP + 3;

HWND replyTo = nullptr;

LRESULT EchoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPing) {
    PostMessage(replyTo, kPong, wParam, 0);
    return 0;
  }
  if (message == kPong) return static_cast<LRESULT>(wParam) + 1;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

HINSTANCE Instance() { return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7000}); }

void RegisterOnce() {
  static const bool done = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = EchoProc;
    wc.hInstance = Instance();
    wc.lpszClassName = u"TwBenchEcho";
    return RegisterClass(&wc) != 0;
  }();
  (void)done;
}

HWND MakeWindow() {
  return CreateWindowEx(0, u"TwBenchEcho", u"", 0, 0, 0, 10, 10, nullptr, nullptr, Instance(),
                        nullptr);
}

// A thread with one echo window running the usual loop.
class EchoThread {
 public:
  EchoThread() {
    std::promise<HWND> made;
    auto window = made.get_future();
    thread_ = std::thread([&made] {
      HWND hwnd = MakeWindow();
      made.set_value(hwnd);
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0) > 0 && m.message != kStop) DispatchMessage(&m);
      DestroyWindow(hwnd);
    });
    hwnd_ = window.get();
  }
  ~EchoThread() {
    PostMessage(hwnd_, kStop, 0, 0);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }

 private:
  std::thread thread_;
  HWND hwnd_ = nullptr;
};

void BM_PostedRoundTrip(benchmark::State& state) {
  RegisterOnce();
  HWND mine = MakeWindow();
  replyTo = mine;
  EchoThread echo;
  MSG m;
  for (auto _ : state) {
    PostMessage(echo.hwnd(), kPing, 1, 0);
    while (GetMessage(&m, nullptr, 0, 0) > 0 && m.message != kPong) DispatchMessage(&m);
  }
  DestroyWindow(mine);
}
BENCHMARK(BM_PostedRoundTrip)->UseRealTime();

void BM_CrossThreadSend(benchmark::State& state) {
  RegisterOnce();
  EchoThread echo;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(echo.hwnd(), kPong, 1, 0));
}
BENCHMARK(BM_CrossThreadSend)->UseRealTime();

void BM_SameThreadSend(benchmark::State& state) {
  RegisterOnce();
  HWND mine = MakeWindow();
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(mine, kPong, 1, 0));
  DestroyWindow(mine);
}
BENCHMARK(BM_SameThreadSend);

double ThreadCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
         usage.ru_stime.tv_usec / 1e3;
}

// A thread blocks in GetMessage for two seconds of real time; its own processor time
// across the wait is what an idle tuner costs.
void ReportIdleCost() {
  RegisterOnce();
  std::promise<HWND> made;
  auto window = made.get_future();
  double cpuMs = 0;
  std::thread waiter([&] {
    HWND hwnd = MakeWindow();
    made.set_value(hwnd);
    const double before = ThreadCpuMs();
    MSG m;
    GetMessage(&m, nullptr, 0, 0);
    cpuMs = ThreadCpuMs() - before;
    DestroyWindow(hwnd);
  });
  HWND hwnd = window.get();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  PostMessage(hwnd, kStop, 0, 0);
  waiter.join();
  std::printf("processor time of a thread blocked in GetMessage for 2 s: %.3f ms\n", cpuMs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReportIdleCost();
  return 0;
}
