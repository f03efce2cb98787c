#pragma once
// An environment variable set (or removed) for the life of the object, and put back as it
// was afterwards.
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace test_support {

class ScopedVariable {
 public:
  // Sets `name` to `value`; nothing removes it.
  ScopedVariable(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  // The same; a null `value` removes it.
  ScopedVariable(std::string name, const char* value)
      : ScopedVariable(std::move(name),
                       value != nullptr ? std::optional<std::string>(value) : std::nullopt) {}
  ~ScopedVariable() {
    if (previous_) {
      ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace test_support
