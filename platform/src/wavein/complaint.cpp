#include "complaint.h"

#include <errno.h>

#include <cstdio>
#include <mutex>

namespace platform::wavein {

void Complain(const std::string& reason) {
  static std::mutex mutex;
  static std::string last;
  std::lock_guard<std::mutex> lock(mutex);
  if (reason == last) return;
  last = reason;
  // Under the program's own name: the companion listens through the same input.
  std::fprintf(stderr, "%s: audio input: %s\n", program_invocation_short_name, reason.c_str());
}

}  // namespace platform::wavein
