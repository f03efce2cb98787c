#include "idle_probe.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "platform/windows.h"

namespace platform::host {
namespace {

// Consecutive asleep samples, this far apart, that count as idle. A thread woken by a
// posted message is runnable at once, so a freshly posted tap is never mistaken for idle.
constexpr int kQuietSamples = 3;
constexpr std::chrono::microseconds kSampleGap{700};

}  // namespace

ThreadIdleProbe::State ThreadIdleProbe::Sample() const {
  const std::string path = "/proc/self/task/" + std::to_string(tid_) + "/stat";
  std::FILE* f = std::fopen(path.c_str(), "re");
  if (f == nullptr) return State::Gone;
  char buffer[512];
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  const std::string_view text(buffer, n);
  // "tid (name) S ...": the name may hold spaces and parentheses, so look after the last ')'.
  const std::size_t close = text.rfind(')');
  if (close == std::string_view::npos || close + 2 >= text.size()) return State::Gone;
  switch (text[close + 2]) {
    case 'S':
      return State::Asleep;
    case 'Z':
    case 'X':
    case 'x':
      return State::Gone;
    default:
      return State::Running;
  }
}

bool ThreadIdleProbe::WaitUntilIdle(std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int quiet = 0;
  std::uint64_t screen = platform::windows::ScreenChangeCount();
  for (;;) {
    const State s = Sample();
    if (s == State::Gone) return true;
    const std::uint64_t now = platform::windows::ScreenChangeCount();
    quiet = (s == State::Asleep && now == screen) ? quiet + 1 : 0;
    screen = now;
    if (quiet >= kQuietSamples) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kSampleGap);
  }
}

}  // namespace platform::host
