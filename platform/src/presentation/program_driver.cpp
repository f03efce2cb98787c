#include "program_driver.h"

#include <algorithm>
#include <thread>

#include "host/activity.h"
#include "host/drawing.h"
#include "host/windows.h"
#include "platform/gdi.h"
#include "platform/windows.h"

namespace platform::host {
namespace {

namespace win = platform::windows;

// A drag passes through this many points between its ends, as a hand would.
constexpr int kDragSteps = 4;
// A manual-clock wait moves at most this many steps, and each at least the shortest
// timer interval.
constexpr clock::Millis kMaxWaitSteps = 200;
// How often `until` looks at a condition the program does not make itself.
constexpr std::chrono::milliseconds kOutsideLook{20};

void PressModifiers(const KeySpec& key, bool down) {
  if (key.ctrl) win::InjectKey(VK_CONTROL, down);
  if (key.shift) win::InjectKey(VK_SHIFT, down);
}

}  // namespace

bool ProgramDriver::WaitForFirstWindow(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const HWND active = GetActiveWindow();
    if (active != nullptr && IsWindowVisible(active)) {
      Settle();
      return true;
    }
    if (program.Ended() || std::chrono::steady_clock::now() >= deadline) return false;
    // Only until the program's first window: a few milliseconds of polling at start-up.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool ProgramDriver::Tap(int x, int y) {
  const bool taken = win::InjectMouse(win::MouseKind::Down, x, y);
  win::InjectMouse(win::MouseKind::Up, x, y);
  Settle();
  return taken;
}

bool ProgramDriver::Drag(int x1, int y1, int x2, int y2) {
  // Mouse messages find their window when they are injected, so each step waits until the
  // program has taken the one before: a control that captures the stylus on the press then
  // gets every move and the release, even outside itself, as under a real hand.
  const bool taken = win::InjectMouse(win::MouseKind::Down, x1, y1);
  Settle();
  for (int i = 1; i <= kDragSteps; ++i) {
    win::InjectMouse(win::MouseKind::Move, x1 + (x2 - x1) * i / kDragSteps,
                     y1 + (y2 - y1) * i / kDragSteps);
    Settle();
  }
  win::InjectMouse(win::MouseKind::Up, x2, y2);
  Settle();
  return taken;
}

bool ProgramDriver::Key(const KeySpec& key) {
  bool taken = false;
  if (key.help) {
    taken = win::PostToForeground(WM_HELP, 0, 0);
  } else {
    PressModifiers(key, true);
    taken = win::InjectKey(key.virtualKey, true);
    win::InjectKey(key.virtualKey, false);
    PressModifiers(key, false);
  }
  Settle();
  return taken;
}

bool ProgramDriver::Command(WORD id) {
  const bool taken = win::PostToForeground(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  Settle();
  return taken;
}

void ProgramDriver::Focus(bool in) {
  win::SetHostFocus(in);
  Settle();
}

bool ProgramDriver::Shot(const std::string& path) {
  return platform::drawing::SavePng(win::SnapshotScreen(), path);
}

bool ProgramDriver::Close() {
  const bool taken = win::PostToForeground(WM_CLOSE, 0, 0);
  Settle();
  return taken;
}

void ProgramDriver::Wait(clock::Millis ms) {
  if (ms <= 0) return;
  if (!clock::IsManual()) {
    // Host time is real time here; waiting on the program's end lets a closing program
    // cut the wait short.
    program.WaitForExit(std::chrono::milliseconds(ms));
    Settle();
    return;
  }
  const clock::Millis step =
      std::max<clock::Millis>(USER_TIMER_MINIMUM, (ms + kMaxWaitSteps - 1) / kMaxWaitSteps);
  for (clock::Millis done = 0; done < ms && !program.Ended(); done += step) {
    clock::Advance(std::min(step, ms - done));
    Settle();
  }
}

bool ProgramDriver::Until(clock::Millis ms, const std::function<bool()>& holds) {
  Settle();
  if (holds()) return true;
  if (clock::IsManual()) {
    // Time moves only as we move it: in the shortest timer steps, so that the condition is
    // seen at the first moment the program shows it.
    for (clock::Millis done = 0; done < ms && !program.Ended();) {
      const clock::Millis step = std::min<clock::Millis>(USER_TIMER_MINIMUM, ms - done);
      clock::Advance(step);
      done += step;
      Settle();
      if (holds()) return true;
    }
    return holds();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (program.Ended()) return holds();
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // Looking may itself have kept the program busy (a message sent to ask): let that
    // settle, then look again only once the program has done something of its own and
    // come to rest. A condition outside the program (a file another program makes) is
    // looked at every few milliseconds as well.
    Settle(left);
    const std::uint64_t seen = activity::Generation();
    activity::WaitForChange(seen, std::min(left, kOutsideLook));
    Settle(left);
    if (holds()) return true;
  }
}

bool ProgramDriver::Settle(std::chrono::milliseconds limit) {
  if (!program.Started()) return true;
  // Threads the program left behind after its entry returned still count: what they do
  // may still show.
  return activity::WaitUntilQuiet(limit);
}

}  // namespace platform::host
