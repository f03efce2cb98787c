#pragma once
// What a request to end the program does: a signal or the desktop's close button first
// asks the foreground program to close (WM_CLOSE), so it can save its settings and stop
// its threads in order; asked again after that has had time to work, we stop waiting.
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

namespace platform::host {

class CloseEscalation {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kPatience{5};

  enum class Action { AskToClose, ExitNow };

  // The answer to a request made at `now`.
  Action OnRequest(Clock::time_point now);

 private:
  std::optional<Clock::time_point> first;
};

// Carries the actions out. Thread-safe: signals and the close button arrive on
// different threads.
class CloseRequests {
 public:
  // `askToClose` posts WM_CLOSE and says whether a window took it; `exitNow` ends the
  // process (status 1).
  CloseRequests(std::function<bool()> askToClose, std::function<void()> exitNow)
      : askToClose(std::move(askToClose)), exitNow(std::move(exitNow)) {}

  // A program with no window to take the request cannot close in order: it ends at once.
  void Request();

 private:
  std::mutex mutex;
  CloseEscalation escalation;
  std::function<bool()> askToClose;
  std::function<void()> exitNow;
};

// The usual pair: WM_CLOSE to the foreground program's window; stdio flushed, status 1.
CloseRequests& ProcessCloseRequests();

}  // namespace platform::host
