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

struct Program::State {
  host::ProgramThread thread;
  host::ProgramDriver driver{thread};
  bool manualTime = false;
};

Program::Program() : state_(std::make_unique<State>()) {}

Program::~Program() {
  if (state_->thread.Started() && !state_->thread.Ended()) {
    state_->driver.Close();
    if (!state_->thread.WaitForExit(kCloseLimit)) {
      std::fprintf(stderr, "test program did not end after WM_CLOSE\n");
      std::abort();
    }
  }
  state_->thread.Join();
  if (state_->manualTime) clock::UseRealTime();
  platform::windows::SetHostFocus(true);
}

bool Program::StartEntry(std::function<int()> entry, const Options& options) {
  if (state_->thread.Started()) return false;
  std::vector<const char*> argv{"program"};
  for (const std::string& a : options.args) argv.push_back(a.c_str());
  SetCommandLineArguments(static_cast<int>(argv.size()), argv.data());
  if (options.manualTime) {
    clock::UseManualTime(0);
    state_->manualTime = true;
  }
  if (options.shell) platform::shell::Install();
  state_->thread.Start(std::move(entry));
  return state_->driver.WaitForFirstWindow(Millis(options.showTimeoutMs));
}

bool Program::Start(WideWinMain entry, const Options& options) {
  return StartEntry(host::EntryCall(entry), options);
}

bool Program::Start(NarrowWinMain entry, const Options& options) {
  return StartEntry(host::EntryCall(entry), options);
}

bool Program::Tap(int x, int y) { return state_->driver.Tap(x, y); }

bool Program::Drag(int x1, int y1, int x2, int y2) { return state_->driver.Drag(x1, y1, x2, y2); }

bool Program::Key(std::string_view spec) {
  const std::optional<host::KeySpec> key = host::ParseKeySpec(spec);
  return key && state_->driver.Key(*key);
}

bool Program::Command(WORD id) { return state_->driver.Command(id); }
void Program::FocusOut() { state_->driver.Focus(false); }
void Program::FocusIn() { state_->driver.Focus(true); }
bool Program::Close() { return state_->driver.Close(); }

std::uint32_t Program::Pixel(int x, int y) const {
  const Surface s = platform::windows::SnapshotScreen();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0xFFFFFFFFu;
  return s.At(x, y) & 0x00FFFFFFu;
}

Surface Program::Screen() const { return platform::windows::SnapshotScreen(); }

bool Program::SavePng(const std::string& path) const { return state_->driver.Shot(path); }

bool Program::Settle(int limitMs) { return state_->driver.Settle(Millis(limitMs)); }

bool Program::AdvanceClock(clock::Millis ms) {
  if (!clock::IsManual()) return false;
  state_->driver.Wait(ms);
  return true;
}

bool Program::WaitUntil(const std::function<bool()>& holds, int limitMs) {
  return state_->driver.Until(limitMs, holds);
}

bool Program::Running() const { return state_->thread.Started() && !state_->thread.Ended(); }

std::optional<int> Program::WaitForExit(int limitMs) {
  return state_->thread.WaitForExit(Millis(limitMs));
}

}  // namespace platform::test
