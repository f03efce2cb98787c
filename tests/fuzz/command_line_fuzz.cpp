// The command-line splitter CreateProcess uses, on any line. Besides not failing, the
// arguments it finds must come back unchanged when they are quoted by the documented
// rules and split again, which checks the backslash and quote handling from both sides.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "fuzz_check.h"

using platform::processes::SplitArguments;
using platform::processes::SplitCommandLine;
using platform::processes::SplitLine;

namespace {

// One argument as a caller would write it: bare when nothing in it is special, else in
// double quotes with every quote escaped and the backslashes before a quote (or before
// the closing quote) doubled.
std::string Quote(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
    return argument;
  }
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(2 * backslashes + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  const std::vector<std::string> arguments = SplitArguments(line);
  std::string joined;
  for (const std::string& argument : arguments) {
    if (!joined.empty()) joined += ' ';
    joined += Quote(argument);
  }
  // Quoting an argument never makes it shorter, and a line cannot yield more arguments
  // than it has characters.
  FUZZ_CHECK(arguments.size() <= size);
  FUZZ_CHECK(SplitArguments(joined) == arguments);

  const SplitLine split = SplitCommandLine(line);
  FUZZ_CHECK(split.program.size() <= size);
  FUZZ_CHECK(split.program.find('"') == std::string::npos);
  return 0;
}
