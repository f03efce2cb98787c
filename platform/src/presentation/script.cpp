/*
 * Turns a script's text into a list of commands, or into one error that names the file and line.
 * LoadScript reads the file within limits and passes the text to ParseScript, which cuts it into
 * lines and gives each to ParseLine. There the comment and outer spaces go first, then the first
 * word picks the form: the purely numeric commands come from a table, the others have a branch
 * each. The first bad line ends the parse and drops the commands before it, so a caller gets a
 * whole script or none.
 */
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::host {
namespace {

// The line feed is missing because ParseScript has already split on it; the carriage return is
// here so that lines ending in CR LF parse alike.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the same characters, not a copy. ParseLine depends on that when it
// measures how far into the line a word lies.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A comment starts at a '#' at the start of the line or after a space, so that a path
// such as "shots/#1.png" stays whole.
std::string_view StripComment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// A whole number from 0 to `max`.
std::optional<int> Number(std::string_view word, std::int64_t max) {
  // Ten digits reach at most 9999999999, which fits 64 bits, so the sum below cannot overflow
  // before it is compared with `max`. Leading zeros count towards the ten. `max` must itself fit
  // an int for the cast to hold.
  if (word.empty() || word.size() > 10) return std::nullopt;
  std::int64_t value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > max) return std::nullopt;
  return static_cast<int>(value);
}

struct Form {
  std::string_view name;
  ScriptOp op;
  // ParseLine writes this many values into the command's args, so a new form must not ask for more
  // than that holds.
  std::size_t numbers;  // how many numeric arguments
  std::string_view usage;
  std::int64_t max;
};

constexpr std::int64_t kMaxCoordinate = 100000;
constexpr Form kNumericForms[] = {
    {"wait", ScriptOp::Wait, 1, "wait MS", 0x7FFFFFFF},
    {"tap", ScriptOp::Tap, 2, "tap X Y", kMaxCoordinate},
    {"drag", ScriptOp::Drag, 4, "drag X1 Y1 X2 Y2", kMaxCoordinate},
    {"command", ScriptOp::Command, 1, "command ID (0 to 65535)", 0xFFFF},
};

// One line's command, or the reason it is not one. Blank lines give neither.
struct LineResult {
  // At most one of the two is set: a command on success, an error on failure.
  std::optional<ScriptCommand> command;
  std::string error;
};

LineResult ParseLine(std::string_view raw) {
  LineResult r;
  const std::string_view line = Trim(StripComment(raw));
  if (line.empty()) return r;
  const std::vector<std::string_view> w = Words(line);
  const std::string_view verb = w[0];
  ScriptCommand c;

  for (const Form& f : kNumericForms) {
    if (verb != f.name) continue;
    // The verb is a word too, so "tap 10 20" has three words for its two numbers. Extra words are
    // an error, not ignored.
    if (w.size() != f.numbers + 1) {
      r.error = "expected \"" + std::string(f.usage) + "\"";
      return r;
    }
    c.op = f.op;
    for (std::size_t i = 0; i < f.numbers; ++i) {
      const std::optional<int> n = Number(w[i + 1], f.max);
      if (!n) {
        r.error = "\"" + std::string(w[i + 1]) + "\" is not a number for \"" +
                  std::string(f.usage) + "\"";
        return r;
      }
      c.args[i] = *n;
    }
    r.command = c;
    return r;
  }
  if (verb == "key") {
    if (w.size() != 2) {
      r.error = "expected \"key SPEC\"";
      return r;
    }
    const std::optional<KeySpec> key = ParseKeySpec(w[1]);
    if (!key) {
      r.error = "unknown key \"" + std::string(w[1]) + "\"";
      return r;
    }
    c.op = ScriptOp::Key;
    c.key = *key;
  } else if (verb == "focus") {
    if (w.size() != 2 || (w[1] != "in" && w[1] != "out")) {
      r.error = "expected \"focus in\" or \"focus out\"";
      return r;
    }
    c.op = w[1] == "in" ? ScriptOp::FocusIn : ScriptOp::FocusOut;
  } else if (verb == "shot") {
    // Taken from the line rather than from the words, so inner spaces survive: "shot my
    // screen.png" gives "my screen.png".
    const std::string_view path = Trim(line.substr(verb.size()));
    if (path.empty()) {
      r.error = "expected \"shot PATH\"";
      return r;
    }
    c.op = ScriptOp::Shot;
    c.path = std::string(path);
  } else if (verb == "until") {
    // until MS item ID TEXT | until MS changed | until MS file PATH
    static constexpr const char* kUsage =
        "expected \"until MS item ID TEXT\", \"until MS changed\" or \"until MS file PATH\"";
    // Even the shortest form, "until 500 changed", has three words; the check also makes w[1] and
    // w[2] valid below.
    if (w.size() < 3) {
      r.error = kUsage;
      return r;
    }
    const std::optional<int> ms = Number(w[1], 0x7FFFFFFF);
    if (!ms) {
      r.error = "\"" + std::string(w[1]) + "\" is not a number for \"until MS ...\"";
      return r;
    }
    c.op = ScriptOp::Until;
    c.args[0] = *ms;
    // The text or path is the rest of the line after its keyword, spaces and all.
    const auto rest = [&](std::string_view word) {
      // The word must be a view into `line`, as those from Words are. In "until 500 item 12 Hello
      // World" the word "12" starts at 15 and is 2 long, so the rest is taken from 17 and trimmed
      // to "Hello  World", both inner spaces kept.
      return std::string(
          Trim(line.substr(static_cast<std::size_t>(word.data() - line.data()) + word.size())));
    };
    if (w[2] == "changed" && w.size() == 3) {
      c.condition = Condition::Changed;
    } else if (w[2] == "file" && w.size() >= 4) {
      c.condition = Condition::File;
      c.path = rest(w[2]);
    } else if (w[2] == "item" && w.size() >= 4) {  // an empty text waits for an empty item
      const std::optional<int> id = Number(w[3], 0xFFFF);
      if (!id) {
        r.error = "\"" + std::string(w[3]) +
                  "\" is not a control id (0 to 65535) for \"until MS item ID TEXT\"";
        return r;
      }
      c.condition = Condition::Item;
      c.args[1] = *id;
      // For an item condition `path` carries the expected text, not a file name.
      c.path = rest(w[3]);
    } else {
      r.error = kUsage;
      return r;
    }
  } else if (verb == "close") {
    if (w.size() != 1) {
      r.error = "\"close\" takes nothing after it";
      return r;
    }
    c.op = ScriptOp::Close;
  } else {
    r.error = "unknown command \"" + std::string(verb) + "\"";
    return r;
  }
  r.command = c;
  return r;
}

}  // namespace

Script ParseScript(std::string_view text, std::string_view name) {
  Script script;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // With no line feed left, `end` is npos and substr takes everything, so a last line without
    // one is still parsed.
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    LineResult r = ParseLine(raw);
    if (!r.error.empty()) {
      // Commands from the good lines above are dropped as well, so the caller has nothing to run
      // beside the error.
      script.commands.clear();
      script.error = std::string(name) + ":" + std::to_string(number) + ": " + r.error;
      return script;
    }
    if (r.command) {
      // ParseLine sees only its own line, so the number is filled in here. Blank and comment lines
      // count too, which keeps it equal to what an editor shows.
      r.command->line = number;
      script.commands.push_back(std::move(*r.command));
    }
  }
  return script;
}

Script LoadScript(const std::string& path) {
  // A script is a short text file. It is opened without blocking and read only when it is a
  // regular file, so a named pipe cannot stall the program's start, and only up to a size
  // no hand-written script comes near, so /dev/zero or a wrong path cannot eat the memory.
  constexpr std::size_t kMaxScriptBytes = 1024 * 1024;
  Script failed;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    failed.error = path + ": cannot read the script";
    return failed;
  }
  struct stat st;
  std::string text;
  // Asks about the open descriptor, not the path, so the file checked is the very one read below
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    failed.error = path + ": cannot read the script";
  } else if (S_ISDIR(st.st_mode)) {
    failed.error = path + ": is a folder, not a script";
  } else if (!S_ISREG(st.st_mode)) {
    failed.error = path + (S_ISFIFO(st.st_mode) ? ": is a named pipe" : ": is a device or socket") +
                   ", not a script file";
  } else {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      // A signal may interrupt the read before it delivers anything; that is no failure, so it is
      // tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        failed.error = path + ": cannot read the script";
        break;
      }
      if (n == 0) break;
      // Checked before appending, so `text` stays within the limit and the subtraction cannot wrap
      // below zero. A file of exactly 1048576 bytes still passes; one byte more fails.
      if (static_cast<std::size_t>(n) > kMaxScriptBytes - text.size()) {
        failed.error = path + ": larger than " + std::to_string(kMaxScriptBytes / 1024 / 1024) +
                       " MB, the limit for a script";
        break;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  // A read that failed midway leaves part of the script in `text`; returning here keeps that part
  // from being parsed as if it were whole.
  if (!failed.error.empty()) return failed;
  return ParseScript(text, path);
}

}  // namespace platform::host
