#pragma once
// The program's entry, called the way the handheld's start-up code calls it.
#include <functional>

#include "host/run_program.h"

namespace platform::host {

// A call of the entry with the program's instance, no previous instance, a writable copy
// of the command line as GetCommandLine gives it, and SW_SHOWNORMAL.
std::function<int()> EntryCall(WideWinMain winMain);
std::function<int()> EntryCall(NarrowWinMain winMain);

}  // namespace platform::host
