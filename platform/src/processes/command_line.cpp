/*
 * Cuts a command line in one pass from left to right, passing an index along. SplitCommandLine
 * copies the program token and hands the rest to SplitArguments, which skips blanks and reads an
 * argument by turns until the line is used up.
 */
#include "command_line.h"

namespace platform::processes {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view line, std::size_t i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i;
}

// Reads one argument from `i` (not a blank) and returns where it stopped.
std::size_t ReadArgument(std::string_view line, std::size_t i, std::string& out) {
  bool quoted = false;
  while (i < line.size()) {
    const char c = line[i];
    if (!quoted && IsBlank(c)) break;
    if (c == '\\') {
      std::size_t count = 0;
      while (i < line.size() && line[i] == '\\') {
        ++count;
        ++i;
      }
      // Three backslashes before a quote give one backslash and a literal quote; four give two
      // backslashes and leave the quote to open or close a part. In a\b no quote follows, so the
      // backslash stays.
      if (i < line.size() && line[i] == '"') {
        out.append(count / 2, '\\');
        if (count % 2 == 1) {
          out.push_back('"');
          ++i;
        }
        // After an even run the quote is left for the next round, as a delimiter.
      } else {
        out.append(count, '\\');
      }
      continue;
    }
    if (c == '"') {
      // Only inside a quoted part: "a""b" gives a"b, while a bare "" opens and closes at once and
      // adds nothing.
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        out.push_back('"');
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return i;
}

}  // namespace

std::vector<std::string> SplitArguments(std::string_view line) {
  std::vector<std::string> arguments;
  std::size_t i = SkipBlanks(line, 0);
  while (i < line.size()) {
    std::string argument;
    i = ReadArgument(line, i, argument);
    // Kept even when empty, so "" counts as an argument. The read starts on a non-blank and so
    // takes at least one character, which lets the loop end.
    arguments.push_back(std::move(argument));
    i = SkipBlanks(line, i);
  }
  return arguments;
}

SplitLine SplitCommandLine(std::string_view line) {
  SplitLine split;
  std::size_t i = SkipBlanks(line, 0);
  bool quoted = false;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      split.program.push_back(c);
    }
  }
  // At the end of the line `i` equals its size, which substr accepts, giving no arguments.
  split.arguments = SplitArguments(line.substr(i));
  return split;
}

}  // namespace platform::processes
