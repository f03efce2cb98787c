#include "script_runner.h"

#include <chrono>

namespace platform::host {
namespace {

void Report(std::FILE* out, const std::string& name, int line, const std::string& what) {
  if (out == nullptr) return;
  std::fprintf(out, "%s:%d: %s\n", name.c_str(), line, what.c_str());
  std::fflush(out);
}

// A program that takes longer than this to show its first window is not waited for.
constexpr std::chrono::minutes kFirstWindowLimit{2};

}  // namespace

int RunScript(const Script& script, const std::string& name, ProgramDriver& driver,
              ProgramThread& program, std::FILE* diagnostics) {
  if (script.commands.empty()) return 0;
  if (!driver.WaitForFirstWindow(kFirstWindowLimit)) return 0;
  int run = 0;
  for (const ScriptCommand& c : script.commands) {
    if (program.Ended()) break;
    ++run;
    switch (c.op) {
      case ScriptOp::Wait:
        driver.Wait(c.args[0]);
        break;
      case ScriptOp::Tap:
        if (!driver.Tap(c.args[0], c.args[1])) Report(diagnostics, name, c.line, "no window there");
        break;
      case ScriptOp::Drag:
        if (!driver.Drag(c.args[0], c.args[1], c.args[2], c.args[3])) {
          Report(diagnostics, name, c.line, "no window there");
        }
        break;
      case ScriptOp::Key:
        if (!driver.Key(c.key)) Report(diagnostics, name, c.line, "no window takes the key");
        break;
      case ScriptOp::Command:
        if (!driver.Command(static_cast<WORD>(c.args[0]))) {
          Report(diagnostics, name, c.line, "no foreground window");
        }
        break;
      case ScriptOp::FocusOut:
        driver.Focus(false);
        break;
      case ScriptOp::FocusIn:
        driver.Focus(true);
        break;
      case ScriptOp::Shot:
        if (!driver.Shot(c.path)) Report(diagnostics, name, c.line, "cannot write " + c.path);
        break;
      case ScriptOp::Close:
        if (!driver.Close()) Report(diagnostics, name, c.line, "no foreground window");
        break;
    }
  }
  return run;
}

}  // namespace platform::host
