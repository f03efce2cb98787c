#pragma once
// The host script: a text of commands played against the running program (the commands
// are listed in host/run_program.h). It is read whole before anything runs, so a typo late
// in the file never leaves the program half driven.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "key_names.h"

namespace platform::host {

enum class ScriptOp { Wait, Until, Tap, Drag, Key, Command, FocusOut, FocusIn, Shot, Close };

// What `until` waits for.
enum class Condition {
  Item,     // a visible window with control id args[1] shows exactly `path` as its text
  Changed,  // the screen differs from what it showed when the step began
  File,     // a file exists at `path` (another program's signal to go on)
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::Wait;
  int line = 0;
  // wait: ms; until: ms, control id; tap: x y; drag: x1 y1 x2 y2; command: id
  int args[4] = {0, 0, 0, 0};
  KeySpec key;                               // key
  Condition condition = Condition::Changed;  // until
  std::string path;                          // shot; until: the text or the file
};

struct Script {
  std::vector<ScriptCommand> commands;
  // Empty when every line was understood; otherwise "NAME:LINE: what is wrong" for the
  // first bad line, and no commands.
  std::string error;
};

// `name` is what the error message calls the text (the file's path).
Script ParseScript(std::string_view text, std::string_view name);
// Reads and parses a file; an unreadable file is an error too.
Script LoadScript(const std::string& path);

}  // namespace platform::host
