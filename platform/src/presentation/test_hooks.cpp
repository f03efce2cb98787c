// Running a program inside a test, driven through the host script's own actions.
#include "host/test_hooks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "entry.h"
#include "host/kernel.h"
#include "host/shell.h"
#include "host/windows.h"
#include "key_names.h"
#include "platform/gdi.h"
#include "platform/windows.h"
#include "program_driver.h"
#include "program_thread.h"

namespace platform::test {

using Millis = std::chrono::milliseconds;

// A program that does not end within this long after being asked to close is stuck: the
// test cannot go on with its windows on the screen.
constexpr Millis kCloseLimit{10000};

// The driver is built from the thread, so `thread` must stay declared before it; members are built
// in this order and destroyed in reverse.
struct Program::State {
  host::ProgramThread thread;
  host::ProgramDriver driver{thread};
  bool manualTime = false;
};

Program::Program() : state(std::make_unique<State>()) {}

Program::~Program() {
  if (state->thread.Started() && !state->thread.Ended()) {
    // The result is not looked at: whether the program really ends is decided by the wait that
    // follows.
    state->driver.Close();
    if (!state->thread.WaitForExit(kCloseLimit)) {
      std::fprintf(stderr, "test program did not end after WM_CLOSE\n");
      // Ends the whole test process, so no later test runs beside the stuck program.
      std::abort();
    }
  }
  state->thread.Join();
  // Clock and focus belong to the process, not to this object, so they are put back for the next
  // test, which might otherwise start without focus after a FocusOut. The clock is touched only if
  // this object made it manual.
  if (state->manualTime) clock::UseRealTime();
  platform::windows::SetHostFocus(true);
}

// Both Start forms end here. Arguments, clock and shell are set up before the thread starts,
// because the program may use them from its first instruction. A second start is refused before
// any of them is changed.
bool Program::StartEntry(std::function<int()> entry, const Options& options) {
  if (state->thread.Started()) return false;
  std::vector<const char*> argv{"program"};
  for (const std::string& a : options.args) argv.push_back(a.c_str());
  SetCommandLineArguments(static_cast<int>(argv.size()), argv.data());
  if (options.manualTime) {
    clock::UseManualTime(0);
    state->manualTime = true;
  }
  if (options.shell) platform::shell::Install();
  state->thread.Start(std::move(entry));
  // False here means that no window came in time, not that nothing was started: the thread was
  // started, and the destructor still closes the program if it is running.
  return state->driver.WaitForFirstWindow(Millis(options.showTimeoutMs));
}

// The two forms differ only in the entry's type; EntryCall turns either into a call without
// arguments that StartEntry can take.
bool Program::Start(WideWinMain entry, const Options& options) {
  return StartEntry(host::EntryCall(entry), options);
}

bool Program::Start(NarrowWinMain entry, const Options& options) {
  return StartEntry(host::EntryCall(entry), options);
}

bool Program::Tap(int x, int y) { return state->driver.Tap(x, y); }

bool Program::Drag(int x1, int y1, int x2, int y2) { return state->driver.Drag(x1, y1, x2, y2); }

// False both for a text that does not parse and for a key the driver could not deliver.
bool Program::Key(std::string_view spec) {
  const std::optional<host::KeySpec> key = host::ParseKeySpec(spec);
  return key && state->driver.Key(*key);
}

bool Program::Command(WORD id) { return state->driver.Command(id); }
void Program::FocusOut() { state->driver.Focus(false); }
void Program::FocusIn() { state->driver.Focus(true); }
bool Program::Close() { return state->driver.Close(); }

// A point outside the screen gives 0xFFFFFFFF, which no real pixel can equal because the top byte
// is masked off: white comes back as 0x00FFFFFF. Each call takes a new snapshot, so for many
// points of one picture take Screen() once.
std::uint32_t Program::Pixel(int x, int y) const {
  const Surface s = platform::windows::SnapshotScreen();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xFFFFFFFFu;
  return s.At(x, y) & 0x00FFFFFFu;
}

Surface Program::Screen() const { return platform::windows::SnapshotScreen(); }

bool Program::SavePng(const std::string& path) const { return state->driver.Shot(path); }

bool Program::Settle(int limitMs) { return state->driver.Settle(Millis(limitMs)); }

// Refused under real time, where it returns false without waiting.
bool Program::AdvanceClock(clock::Millis ms) {
  if (!clock::IsManual()) return false;
  state->driver.Wait(ms);
  return true;
}

bool Program::WaitUntil(const std::function<bool()>& holds, int limitMs) {
  return state->driver.Until(limitMs, holds);
}

bool Program::Running() const { return state->thread.Started() && !state->thread.Ended(); }

std::optional<int> Program::WaitForExit(int limitMs) {
  return state->thread.WaitForExit(Millis(limitMs));
}

}  // namespace platform::test
