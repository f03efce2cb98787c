/*
 * Runs live capture on a message loop and hands each quarter second to the caller's function. The
 * capture engine reports status, readings and its end as messages to a tiny window, and Ctrl+C,
 * SIGTERM and the time limit arrive there as messages too, so one thread handles them all in
 * order. A requested stop only asks the engine to finish; the loop goes on until the end message
 * comes.
 */
#include "listen.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "capture/capture_engine.h"
#include "host/clock.h"
#include "platform/windows.h"

namespace {

const char* StatusText(WPARAM id) {
  switch (id) {
    case kStatusInput:
      return "Input...";
    case kStatusOn:
      return "On";
    case kStatusStandby:
      return "Standby";
    default:
      return "";
  }
}

// Turns Ctrl+C and SIGTERM into a close message for the listening window, so the engine
// is stopped in order instead of the process dying mid-capture.
class SignalWatcher {
 public:
  explicit SignalWatcher(HWND window) : window(window) {
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // SIGUSR1 is the destructor's way to wake sigwait. It is blocked like the others because its
    // default action would end the process.
    sigaddset(&signals, SIGUSR1);
    // Blocked here before any other thread starts, so every thread inherits the mask and
    // only the watcher ever takes these signals.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    watcher = std::thread([this] { Watch(); });
  }
  ~SignalWatcher() {
    // Set before the signal is sent, so that Watch finds it on waking and returns; otherwise it
    // would wait again and the join would hang.
    finished = true;
    pthread_kill(watcher.native_handle(), SIGUSR1);
    watcher.join();
  }

 private:
  void Watch() {
    for (;;) {
      int signal = 0;
      if (sigwait(&signals, &signal) != 0) return;
      if (finished) return;
      if (signal == SIGINT || signal == SIGTERM) PostMessage(window, WM_CLOSE, 0, 0);
    }
  }

  HWND window;
  sigset_t signals;
  std::atomic<bool> finished{false};
  std::thread watcher;
};

constexpr UINT_PTR kTimeLimitTimer = 1;

}  // namespace

// Returns 0 after a stop that was asked for, and 2 when setup fails or the capture ends by itself.
int Listen(const ListenOptions& options, const std::function<void(const QuarterSecond&)>& line) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"TwAnalyseListener";
  RegisterClass(&wc);
  HWND window = CreateWindowEx(0, u"TwAnalyseListener", u"", 0, 0, 0, 1, 1, nullptr, nullptr,
                               nullptr, nullptr);
  if (window == nullptr) {
    std::fprintf(stderr, "tonewise-analyse: cannot create the listening window\n");
    return 2;
  }
  // Comes after the window, which it posts to, and before the engine, whose thread must inherit
  // the blocked signals.
  SignalWatcher watcher(window);

  QuarterSecondPath path(options.trigger);
  if (!path.Start()) {
    std::fprintf(stderr, "tonewise-analyse: out of memory\n");
    return 2;
  }
  CaptureEngine engine;
  const platform::clock::Millis start = platform::clock::Now();
  if (!engine.Start(window, WM_CAPTURE_ENDED)) {
    std::fprintf(stderr, "tonewise-analyse: cannot start the capture thread\n");
    return 2;
  }
  if (options.seconds > 0.0) {
    // The timer counts in milliseconds, so 2.5 seconds becomes 2500; zero or less sets no limit.
    SetTimer(window, kTimeLimitTimer, static_cast<UINT>(options.seconds * 1000), nullptr);
  }

  bool recording = false;
  bool stopping = false;
  int status = 0;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    // The listening window's own messages are handled below and not dispatched, since
    // DefWindowProc answers WM_CLOSE by destroying the window, which must still receive the end
    // message.
    if (msg.hwnd != window) {
      DispatchMessage(&msg);
      continue;
    }
    if (msg.message == WM_CAPTURE_STATUS) {
      std::fprintf(stderr, "%s\n", StatusText(msg.wParam));
      if (msg.wParam == kStatusOn) recording = true;
    } else if (msg.message == WM_CAPTURE_READING) {
      const double time = (platform::clock::Now() - start) / 1000.0;
      line(path.Receive(static_cast<std::uint32_t>(msg.wParam),
                        static_cast<std::int32_t>(msg.lParam), time));
    } else if (msg.message == WM_CLOSE || msg.message == WM_TIMER) {
      // A timer repeats until it is killed, so without this it would ask for the stop again.
      KillTimer(window, kTimeLimitTimer);
      stopping = true;
      engine.Stop();  // Standby and the end message follow in the queue
    } else if (msg.message == WM_CAPTURE_ENDED) {
      // An end nobody asked for is a failure; whether the input ever came on decides which message
      // explains it.
      if (!stopping) {
        const char* audio = std::getenv("TONEWISE_AUDIO");
        std::fprintf(stderr,
                     recording ? "tonewise-analyse: the input stopped (TONEWISE_AUDIO=%s)\n"
                               : "tonewise-analyse: no input could be opened (TONEWISE_AUDIO=%s)\n",
                     audio != nullptr && *audio ? audio : "default");
        status = 2;
      }
      break;
    }
  }
  // Also covers a loop that ended because GetMessage returned zero or an error, where no stop was
  // requested.
  engine.Stop();
  DestroyWindow(window);
  return status;
}
