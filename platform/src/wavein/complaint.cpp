#include "complaint.h"

#include <cstdio>
#include <mutex>

namespace platform::wavein {

void Complain(const std::string& reason) {
  static std::mutex mutex;
  static std::string last;
  std::lock_guard<std::mutex> lock(mutex);
  if (reason == last) return;
  last = reason;
  std::fprintf(stderr, "tonewise: audio input: %s\n", reason.c_str());
}

}  // namespace platform::wavein
