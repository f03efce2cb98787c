#include "entry.h"

#include <string>

#include "host/shell.h"
#include "platform/kernel.h"
#include "platform/resources.h"
#include "platform/windows.h"

namespace platform::host {
namespace {

// The shell's windows belong to the program's thread, which started them: they go with
// it, so that nothing of the program stays on the screen once its entry has returned.
int Finished(int result) {
  if (platform::shell::IsRunning()) platform::shell::Stop();
  return result;
}

}  // namespace

// The command line is copied on the program's thread when the entry starts, so it is the
// one set last before the program ran. The entry may write into its copy, as the
// launcher does.
std::function<int()> EntryCall(WideWinMain winMain) {
  return [winMain] {
    std::u16string line(GetCommandLine());
    return Finished(winMain(GetModuleHandle(nullptr), nullptr, line.data(), SW_SHOWNORMAL));
  };
}

std::function<int()> EntryCall(NarrowWinMain winMain) {
  return [winMain] {
    std::string line(GetCommandLineA());
    return Finished(winMain(GetModuleHandle(nullptr), nullptr, line.data(), SW_SHOWNORMAL));
  };
}

}  // namespace platform::host
