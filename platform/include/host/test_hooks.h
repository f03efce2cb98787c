#pragma once
// Driving a whole program inside a test: its entry runs headless on its own thread, the
// test taps, drags, presses keys, sends commands, moves the desktop focus, steps the host
// clock and reads the screen. The actions are the host script's own (see run_program.h), so a
// test and a script do exactly the same thing.
//
// One program at a time per process: every program shares the one window system and
// screen. A program should destroy its windows before its entry returns, or the next one
// will find them still on the screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/clock.h"
#include "host/run_program.h"
#include "host/surface.h"
#include "platform/types.h"

namespace platform::test {

class Program {
 public:
  struct Options {
    // The program's arguments (without its own name): what GetCommandLine returns.
    std::vector<std::string> args;
    // Stop the host clock at 0 before the program starts, so only AdvanceClock moves it;
    // real time comes back when this object goes.
    bool manualTime = false;
    // Real milliseconds to wait for the first window.
    int showTimeoutMs = 5000;
    // The shell's title and menu bars start with the program's first window, as they do
    // under RunProgram; they go when the entry returns.
    bool shell = true;
  };

  Program();
  ~Program();  // closes a program still running and waits for it (aborts if it hangs)
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Starts the entry on its own thread and waits until its first top-level window is
  // shown and active and the program has settled. False when no window came in time (the
  // program may still be running) or a program was started already.
  bool Start(WideWinMain entry, const Options& options);
  bool Start(NarrowWinMain entry, const Options& options);
  bool Start(WideWinMain entry) { return Start(entry, Options{}); }
  bool Start(NarrowWinMain entry) { return Start(entry, Options{}); }

  // Each action waits for the program to settle afterwards. False when the action found
  // nothing to act on (no window under the stylus, no foreground window, a bad key).
  bool Tap(int x, int y);
  bool Drag(int x1, int y1, int x2, int y2);
  bool Key(std::string_view spec);  // as the script's `key`: "escape", "ctrl+q", "f1" ...
  bool Command(WORD id);
  void FocusOut();
  void FocusIn();
  bool Close();

  // The screen as of the last finished paint. Pixel is 0x00RRGGBB, or 0xFFFFFFFF outside
  // the screen.
  std::uint32_t Pixel(int x, int y) const;
  Surface Screen() const;
  bool SavePng(const std::string& path) const;

  // Waits (real time, up to `limitMs`) until every thread of the program waits with
  // nothing ready (see host/activity.h), or none is left. False when it stayed busy.
  bool Settle(int limitMs = 60000);
  // Lets `ms` of program time pass in steps, settling after each (manual time only;
  // false with real time).
  bool AdvanceClock(clock::Millis ms);
  // Lets program time pass until `holds` is true of the settled program (the script's
  // `until`): on manual time in the shortest timer steps for at most `limitMs` of program
  // time, otherwise for at most `limitMs` of real time. False when it never held.
  bool WaitUntil(const std::function<bool()>& holds, int limitMs = 60000);

  bool Running() const;
  // The entry's result once it has returned within `limitMs` real milliseconds.
  std::optional<int> WaitForExit(int limitMs = 5000);

 private:
  struct State;
  bool StartEntry(std::function<int()> entry, const Options& options);
  std::unique_ptr<State> state;
};

}  // namespace platform::test
