#pragma once
// Plays a parsed host script against the running program.
#include <cstdio>

#include "program_driver.h"
#include "script.h"

namespace platform::host {

// Waits for the program's first window, then runs the commands in order until the last
// one or until the program ends. Problems while running (a shot that cannot be written,
// a tap that no window takes) are reported on `diagnostics` as "NAME:LINE: ..." and the
// script goes on. Returns the number of commands run.
int RunScript(const Script& script, const std::string& name, ProgramDriver& driver,
              ProgramThread& program, std::FILE* diagnostics);

}  // namespace platform::host
