#pragma once
// How a command line is cut into a program and its arguments, by the rules of the
// handheld's start-up code (the C run-time's documented command-line parsing):
//
// The program token comes first. It ends at the first space or tab outside double quotes;
// a double quote starts or ends a quoted part and is dropped; backslashes are ordinary
// characters in it. (A program path with an unquoted space is cut at the space: no
// guessing of longer names is done.) Leading spaces and tabs are skipped.
//
// Each argument after it:
// - Arguments are separated by runs of spaces and tabs outside quoted parts.
// - A double quote starts a quoted part, which may sit anywhere inside an argument; in it
//   spaces and tabs are ordinary. A double quote ends it, except that two double quotes in
//   a row inside a quoted part give one literal double quote and the part goes on.
// - Backslashes are literal unless a double quote follows them. Then 2n backslashes give
//   n backslashes and the quote does its usual work; 2n + 1 backslashes give n
//   backslashes and a literal double quote.
// - A line that ends inside a quoted part gives everything read so far as the last
//   argument. An empty quoted part ("") is an empty argument.
#include <string>
#include <string_view>
#include <vector>

namespace platform::processes {

struct SplitLine {
  std::string program;
  std::vector<std::string> arguments;
};

// The desktop form: program token, then arguments.
SplitLine SplitCommandLine(std::string_view line);

// Arguments only (the handheld's form, where the program is named apart).
std::vector<std::string> SplitArguments(std::string_view line);

}  // namespace platform::processes
