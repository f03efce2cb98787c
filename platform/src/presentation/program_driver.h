#pragma once
// The actions the host script and the test hooks play against a running program, in
// one place: each one injects what the desktop would, then lets the program settle so
// the next action lands on what the screen shows.
#include <chrono>
#include <string>

#include "key_names.h"
#include "platform/clock.h"
#include "platform/types.h"
#include "program_thread.h"

namespace platform::host {

class ProgramDriver {
 public:
  explicit ProgramDriver(ProgramThread& program) : program_(program) {}

  // Waits until the program has shown its first top-level window and it is active
  // (the shell's own bars never are), or has ended, or `limit` passed. True when shown.
  bool WaitForFirstWindow(std::chrono::milliseconds limit);

  bool Tap(int x, int y);
  bool Drag(int x1, int y1, int x2, int y2);
  bool Key(const KeySpec& key);
  bool Command(WORD id);
  void Focus(bool in);
  bool Shot(const std::string& path);
  bool Close();
  // Lets `ms` of program time pass: on a manual clock in steps, settling after each, so
  // that the program's timers fire as they would; in real time by waiting.
  void Wait(clock::Millis ms);

  // True once the program's thread waits for messages with nothing left to do (or has
  // ended); false after `limit` of real time.
  bool Settle(std::chrono::milliseconds limit = std::chrono::seconds(5));

 private:
  ProgramThread& program_;
};

}  // namespace platform::host
