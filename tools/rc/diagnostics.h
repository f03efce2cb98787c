#pragma once
// Where a token came from, and the first error of a run. The compiler stops at the first
// error: everything after it would only be a consequence.
#include <string>

namespace rc {

struct Location {
  std::string file;
  int line = 0;
};

class Diagnostics {
 public:
  // Keeps the first error as "file:line: message"; returns false so that callers can
  // write `return diagnostics.Error(...)`.
  bool Error(const Location& where, const std::string& message) {
    if (message_.empty()) message_ = where.file + ":" + std::to_string(where.line) + ": " + message;
    return false;
  }
  bool Failed() const { return !message_.empty(); }
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};

}  // namespace rc
