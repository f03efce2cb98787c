/*
 * Decides, under one lock, whether a request to end the process posts WM_CLOSE or exits, measuring
 * patience from the first request made in the whole run.
 */
#include "close_requests.h"

#include <cstdio>
#include <cstdlib>

#include "host/windows.h"
#include "platform/windows.h"

namespace platform::host {

CloseEscalation::Action CloseEscalation::OnRequest(Clock::time_point now) {
  if (!first) {
    first = now;
    return Action::AskToClose;
  }
  // The first request's time is never moved: requests at 0, 4 and 5 seconds ask, ask and exit.
  return now - *first >= kPatience ? Action::ExitNow : Action::AskToClose;
}

void CloseRequests::Request() {
  bool exit = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (escalation.OnRequest(CloseEscalation::Clock::now()) == CloseEscalation::Action::ExitNow) {
      exit = true;
    } else {
      exit = !askToClose();
    }
  }
  if (exit) exitNow();
}

CloseRequests& ProcessCloseRequests() {
  static CloseRequests requests([] { return platform::windows::PostToForeground(WM_CLOSE, 0, 0); },
                                [] {
                                  std::fflush(nullptr);
                                  // Skips static destructors and atexit handlers, hence the
                                  // explicit flush before it.
                                  std::_Exit(1);
                                });
  return requests;
}

}  // namespace platform::host
