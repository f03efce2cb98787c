// The host-script reader on any file content. A script it accepts holds only commands
// whose arguments lie in their documented ranges; a refused one holds no commands and
// names the file and a line that exists.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script.h"

using platform::host::ParseScript;
using platform::host::Script;
using platform::host::ScriptCommand;
using platform::host::ScriptOp;

namespace {

bool ArgumentsInRange(const ScriptCommand& c) {
  // Checks only the first `count` arguments, both bounds inclusive, so a command's unused slots
  // may hold anything.
  auto within = [&c](int count, int max) {
    for (int i = 0; i < count; ++i) {
      if (c.args[i] < 0 || c.args[i] > max) return false;
    }
    return true;
  };
  switch (c.op) {
    case ScriptOp::Wait:
      return within(1, 0x7FFFFFFF);
    // The path matters only when the condition is File; any other condition passes with an empty
    // one.
    case ScriptOp::Until:
      return c.args[0] >= 0 && c.args[1] >= 0 && c.args[1] <= 0xFFFF &&
             (c.condition != platform::host::Condition::File || !c.path.empty());
    case ScriptOp::Tap:
      return within(2, 100000);
    case ScriptOp::Drag:
      return within(4, 100000);
    case ScriptOp::Command:
      return within(1, 0xFFFF);
    case ScriptOp::Key:
      return c.key.virtualKey != 0;
    case ScriptOp::Shot:
      return !c.path.empty();
    case ScriptOp::FocusOut:
    case ScriptOp::FocusIn:
    case ScriptOp::Close:
      return true;
  }
  // Reached only by an op without a case above, so a new ScriptOp fails the check until its ranges
  // are added here.
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Script script = ParseScript(text, "fuzz.script");
  // Text after the last newline counts as a line even when empty: "a\n" gives 2 and empty input
  // gives 1.
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (!script.error.empty()) {
    FUZZ_CHECK(script.commands.empty());
    FUZZ_CHECK(script.error.starts_with("fuzz.script:"));
    // atoi stops at the first non-digit and gives 0 when there is none, which the next check
    // rejects.
    const int line = std::atoi(script.error.c_str() + std::string_view("fuzz.script:").size());
    FUZZ_CHECK(line >= 1 && line <= lines);
    return 0;
  }
  int previous = 0;
  for (const ScriptCommand& c : script.commands) {
    // Strictly increasing line numbers mean at most one command per line, in script order.
    FUZZ_CHECK(c.line > previous && c.line <= lines);
    previous = c.line;
    FUZZ_CHECK(ArgumentsInRange(c));
  }
  return 0;
}
