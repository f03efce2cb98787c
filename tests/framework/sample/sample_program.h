#pragma once
// The sample program's entry and what it lets a test see of its state.
#include <atomic>

#include "platform/types.h"

namespace sample {

int Entry(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

struct Observed {
  std::atomic<bool> aboutOpen{false};
  std::atomic<int> aboutResult{-1};
  std::atomic<int> aboutRuns{0};
  std::atomic<bool> on{false};
  std::atomic<int> mainResult{-1};
};
Observed& Seen();

}  // namespace sample
