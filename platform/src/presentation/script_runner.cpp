/*
 * Plays a parsed script on the calling thread: each command becomes one call on the driver, and a
 * call that fails becomes one line of diagnostics. Nothing is played before the first window is
 * up, and the loop looks before every command whether the program has ended. An `until` step is
 * first turned into a test function, which goes to the driver together with the step's time limit.
 */
#include "script_runner.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "host/utf.h"
#include "host/windows.h"
#include "platform/wide_string_runtime.h"
#include "platform/windows.h"

namespace platform::host {
namespace {

void Report(std::FILE* out, const std::string& name, int line, const std::string& what) {
  // A null stream turns reporting off; the script plays the same.
  if (out == nullptr) return;
  std::fprintf(out, "%s:%d: %s\n", name.c_str(), line, what.c_str());
  // Flushed line by line, so a message already reported is not lost in the buffer if the process
  // dies later.
  std::fflush(out);
}

// A program that takes longer than this to show its first window is not waited for.
constexpr std::chrono::minutes kFirstWindowLimit{2};

// What an `until` step waits for, as a test of the screen or the file system.
std::function<bool()> ConditionOf(const ScriptCommand& c) {
  namespace win = platform::windows;
  switch (c.condition) {
    case Condition::Item:
      // The text is converted once, when the step begins, and kept in the closure rather than
      // converted again at each test.
      return [id = c.args[1], text = platform::Utf16FromUtf8(c.path)] {
        return win::AnyVisibleItemShows(id, text);
      };
    case Condition::File:
      return [path = c.path] {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
      };
    case Condition::Changed:
      break;
  }
  // The picture to compare with is taken here, while the test is being built, so the test must be
  // built as its step begins. The sizes are compared as well as the pixels, since screens of 2x8
  // and 4x4 could hold the same run of pixels.
  return [before = win::SnapshotScreen()] {
    const Surface now = win::SnapshotScreen();
    return now.width != before.width || now.height != before.height || now.pixels != before.pixels;
  };
}

}  // namespace

int RunScript(const Script& script, const std::string& name, ProgramDriver& driver,
              ProgramThread& program, std::FILE* diagnostics) {
  if (script.commands.empty()) return 0;
  // No window in time gives 0, as an empty script does, and reports nothing.
  if (!driver.WaitForFirstWindow(kFirstWindowLimit)) return 0;
  int run = 0;
  for (const ScriptCommand& c : script.commands) {
    if (program.Ended()) break;
    // Counted before it is carried out, so a command that fails still counts. If the program ends
    // during the third of five commands, the result is 3.
    ++run;
    switch (c.op) {
      case ScriptOp::Wait:
        driver.Wait(c.args[0]);
        break;
      case ScriptOp::Until:
        // A program that ended meanwhile is no longer waited for: nothing to report.
        if (!driver.Until(c.args[0], ConditionOf(c)) && !program.Ended()) {
          Report(diagnostics, name, c.line,
                 "still waiting after " + std::to_string(c.args[0]) + " ms; going on");
        }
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
