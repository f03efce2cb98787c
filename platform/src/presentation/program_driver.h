#pragma once
// The actions the host script and the test hooks play against a running program, in
// one place: each one injects what the desktop would, then lets the program settle so
// the next action lands on what the screen shows.
#include <chrono>
#include <functional>
#include <string>

#include "host/clock.h"
#include "key_names.h"
#include "platform/types.h"
#include "program_thread.h"

namespace platform::host {

class ProgramDriver {
 public:
  explicit ProgramDriver(ProgramThread& program) : program(program) {}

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
  // Lets program time pass until `holds` is true of the settled program, for at most `ms`
  // (program time on a manual clock, real time otherwise). False when it never held.
  bool Until(clock::Millis ms, const std::function<bool()>& holds);

  // True once every thread of the program waits with nothing left to do (or there is none
  // left); false after `limit` of real time. The limit only guards against a program
  // that never rests, so it is generous: a loaded machine may take long to get there.
  bool Settle(std::chrono::milliseconds limit = kSettleLimit);
  static constexpr std::chrono::milliseconds kSettleLimit{60000};

 private:
  ProgramThread& program;
};

}  // namespace platform::host
